#include "core/settings.h"

#include "core/ini_file.h"
#include "core/text_number.h"

namespace pc {
namespace {

void read_into(const std::string& path, const char* section, const char* key, std::string& target) {
    std::string value = ini_read(path, section, key);
    if (!value.empty()) {
        target = value;
    }
}

} // namespace

Settings load_settings(const std::string& folder) {
    Settings s;
    const std::string path = folder + "/console.ini";
    read_into(path, "database", "host", s.database.host);
    read_into(path, "database", "user", s.database.user);
    read_into(path, "database", "password", s.database.password);
    std::string port = ini_read(path, "database", "port");
    if (!port.empty()) {
        s.database.port = static_cast<unsigned>(text_to_int(port));
    }
    read_into(path, "web", "version_url", s.version_url);
    read_into(path, "web", "announcement_url", s.announcement_url);
    read_into(path, "web", "download_page_url", s.download_page_url);
    read_into(path, "web", "qr_service_url", s.qr_service_url);
    read_into(path, "web", "payment_page_url", s.payment_page_url);
    read_into(path, "alipay", "auth_host", s.alipay_auth_host);
    read_into(path, "alipay", "app_id", s.alipay_app_id);
    read_into(path, "alipay", "auth_redirect", s.alipay_auth_redirect);
    read_into(path, "wechat", "default_wx_appid", s.default_wx_appid);
    read_into(path, "wechat", "default_wx_mch_id", s.default_wx_mch_id);
    read_into(path, "wechat", "default_wx_key", s.default_wx_key);
    read_into(path, "merchant", "default_password", s.merchant_default_password);
    read_into(path, "receipt", "heading", s.receipt_heading);
    read_into(path, "receipt", "support_phone", s.support_phone);
    return s;
}

Settings& app_settings() {
    static Settings settings;
    return settings;
}

DbConnection open_database() {
    return open_database(app_settings().database);
}

} // namespace pc
