/*
 * Builds the process's settings from console.ini laid over built-in defaults, and records what
 * went wrong in file_state and database_fault. settings_file_warning turns those two fields into
 * the start-up message. open_database and reopen_database_if_dropped both read whatever
 * app_settings() holds at the time of the call, and they try no connection while the port is bad.
 */
#include "core/settings.h"

#include "core/gbk_text.h"
#include "core/ini_file.h"

namespace pc {
namespace {

// An empty value, such as a key left blank, keeps the target's current value instead of clearing
// it.
void read_into(const IniDocument& ini, const char* section, const char* key, std::string& target) {
    std::string value = ini.value(section, key);
    if (!value.empty()) {
        target = value;
    }
}

} // namespace

Settings load_settings(const std::string& folder) {
    Settings s;
    std::string content;
    s.file_state = ini_load(folder + "/console.ini", content);
    // If the file is missing or unreadable, every field keeps its default and database_fault stays
    // none, so the warning comes from file_state alone.
    if (s.file_state != IniFileState::read) {
        return s;
    }
    // Parsed once; every key below is a lookup in it.
    const IniDocument ini(content);
    read_into(ini, "database", "host", s.database.host);
    read_into(ini, "database", "user", s.database.user);
    read_into(ini, "database", "password", s.database.password);
    // host, user and password are read before this check, so without the section they simply stay
    // at their defaults.
    if (!ini.has_section("database")) {
        s.database_fault = DatabaseSettingsFault::no_section;
    } else if (const std::optional<unsigned> port = database_port_from_text(ini.value("database", "port"))) {
        s.database.port = *port;
    } else {
        // Never wrapped or cut to some other port, where another server may listen.
        s.database.port = 0;
        s.database_fault = DatabaseSettingsFault::bad_port;
    }
    read_into(ini, "web", "version_url", s.version_url);
    read_into(ini, "web", "announcement_url", s.announcement_url);
    read_into(ini, "web", "download_page_url", s.download_page_url);
    read_into(ini, "web", "qr_service_url", s.qr_service_url);
    read_into(ini, "web", "payment_page_url", s.payment_page_url);
    read_into(ini, "alipay", "auth_host", s.alipay_auth_host);
    read_into(ini, "alipay", "app_id", s.alipay_app_id);
    read_into(ini, "alipay", "auth_redirect", s.alipay_auth_redirect);
    read_into(ini, "wechat", "default_wx_appid", s.default_wx_appid);
    read_into(ini, "wechat", "default_wx_mch_id", s.default_wx_mch_id);
    read_into(ini, "wechat", "default_wx_key", s.default_wx_key);
    read_into(ini, "merchant", "default_password", s.merchant_default_password);
    read_into(ini, "receipt", "heading", s.receipt_heading);
    read_into(ini, "receipt", "support_phone", s.support_phone);
    return s;
}

// Only blanks and tabs are trimmed, and any other character fails, including a sign. For example,
// " 8080 " gives 8080, "+80" gives none, and "   " gives 3306.
std::optional<unsigned> database_port_from_text(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return 3306;
    }
    const std::string digits = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    unsigned port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        port = port * 10 + static_cast<unsigned>(c - '0');
        // The limit is checked after each digit, so "700000" fails at its fifth digit (70000) and
        // a long digit run never wraps the unsigned.
        if (port > 65535) {
            return std::nullopt;
        }
    }
    // "0" and "000" both end at 0 and are refused like any other out-of-range port.
    return port == 0 ? std::nullopt : std::optional<unsigned>(port);
}

std::optional<std::string> settings_file_warning(const Settings& settings) {
    // File problems are checked first. When the file was not read, database_fault is still none,
    // so the second switch is never reached with a real fault.
    switch (settings.file_state) {
    case IniFileState::unreadable:
        return gbk("无法读取设置文件 console.ini（它须是不大于 1 MiB 的普通文件），数据库等设置均未读取。");
    case IniFileState::missing:
        return gbk("程序文件夹中没有设置文件 console.ini，数据库等设置均未读取。");
    case IniFileState::read:
        break;
    }
    switch (settings.database_fault) {
    case DatabaseSettingsFault::none:
        break;
    case DatabaseSettingsFault::no_section:
        return gbk("设置文件 console.ini 中没有 [database] 节，数据库的地址、账号和密码均未设置。");
    case DatabaseSettingsFault::bad_port:
        return gbk("设置文件 console.ini 中 [database] 节的 port 须为 1 到 65535 之间的整数（不填即 3306），"
                   "请改正后重新启动；在此之前不会连接数据库。");
    }
    return std::nullopt;
}

// Only a bad port stops connecting. A missing section still connects, using the default host and
// port.
bool database_settings_usable(const Settings& settings) {
    return settings.database_fault != DatabaseSettingsFault::bad_port;
}

Settings& app_settings() {
    // This is a function-local static: it is built with defaults on the first call, and every
    // caller shares and may change this one object.
    static Settings settings;
    return settings;
}

DbConnection open_database() {
    if (!database_settings_usable(app_settings())) {
        return {};
    }
    return open_database(app_settings().database);
}

bool reopen_database_if_dropped(DbConnection& conn) {
    // conn is closed even if it was open, which leaves the caller with no connection, the same as
    // when the server cannot be reached.
    if (!database_settings_usable(app_settings())) {
        db_close(conn);
        return false;
    }
    return db_reopen_if_dropped(conn, app_settings().database);
}

} // namespace pc
