#include "core/settings.h"

#include "core/gbk_text.h"
#include "core/ini_file.h"
#include "core/text_number.h"

namespace pc {
namespace {

void read_into(const std::string& content, const char* section, const char* key, std::string& target) {
    std::string value = ini_value(content, section, key);
    if (!value.empty()) {
        target = value;
    }
}

} // namespace

Settings load_settings(const std::string& folder) {
    Settings s;
    std::string content;
    s.file_state = ini_load(folder + "/console.ini", content);
    if (s.file_state != IniFileState::read) {
        return s;
    }
    read_into(content, "database", "host", s.database.host);
    read_into(content, "database", "user", s.database.user);
    read_into(content, "database", "password", s.database.password);
    std::string port = ini_value(content, "database", "port");
    if (!port.empty()) {
        s.database.port = static_cast<unsigned>(text_to_int(port));
    }
    read_into(content, "web", "version_url", s.version_url);
    read_into(content, "web", "announcement_url", s.announcement_url);
    read_into(content, "web", "download_page_url", s.download_page_url);
    read_into(content, "web", "qr_service_url", s.qr_service_url);
    read_into(content, "web", "payment_page_url", s.payment_page_url);
    read_into(content, "alipay", "auth_host", s.alipay_auth_host);
    read_into(content, "alipay", "app_id", s.alipay_app_id);
    read_into(content, "alipay", "auth_redirect", s.alipay_auth_redirect);
    read_into(content, "wechat", "default_wx_appid", s.default_wx_appid);
    read_into(content, "wechat", "default_wx_mch_id", s.default_wx_mch_id);
    read_into(content, "wechat", "default_wx_key", s.default_wx_key);
    read_into(content, "merchant", "default_password", s.merchant_default_password);
    read_into(content, "receipt", "heading", s.receipt_heading);
    read_into(content, "receipt", "support_phone", s.support_phone);
    return s;
}

std::optional<std::string> settings_file_warning(const Settings& settings) {
    if (settings.file_state != IniFileState::unreadable) {
        return std::nullopt;
    }
    return gbk("无法读取设置文件 console.ini（它须是不大于 1 MiB 的普通文件），数据库等设置均未读取。");
}

Settings& app_settings() {
    static Settings settings;
    return settings;
}

DbConnection open_database() {
    return open_database(app_settings().database);
}

bool reopen_database_if_dropped(DbConnection& conn) {
    return db_reopen_if_dropped(conn, app_settings().database);
}

} // namespace pc
