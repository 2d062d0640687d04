#pragma once
// The console's settings, read from console.ini in the program's folder. Non-secret keys have
// built-in defaults; the database account and password come only from the file.
#include "core/database.h"
#include "core/ini_file.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

enum class DatabaseSettingsFault : std::uint8_t { none, no_section, bad_port };

struct Settings {
    DbParams database{"127.0.0.1", "", "", "qinfutong", 3306};
    std::string version_url = "http://open.example.com/fuwu.php";
    std::string announcement_url = "http://www.example.com/q_pay/gg.php";
    std::string download_page_url = "https://www.example.com/";
    std::string qr_service_url = "http://www.example.com/qr/qr.php";
    std::string payment_page_url = "http://www.example.com/qr_pay/pay.php";
    std::string alipay_auth_host = "https://openauth.alipay.com";
    std::string alipay_app_id;
    std::string alipay_auth_redirect;
    std::string default_wx_appid;
    std::string default_wx_mch_id;
    std::string default_wx_key;
    // The password a merchant's login is reset to; not a secret: the reset tells it to the user.
    std::string merchant_default_password = "790862";
    // The receipt's heading, GBK as the file holds it; empty: the receipt's own words.
    std::string receipt_heading;
    std::string support_phone = "400-000-0000";
    // Whether console.ini was there and could be read (a regular file of at most 1 MiB).
    IniFileState file_state = IniFileState::missing;
    // What the file's [database] section lacks: the section itself, or a port that is a whole number
    // from 1 to 65535 (an empty or missing port is 3306). With a bad port no connection is tried.
    DatabaseSettingsFault database_fault = DatabaseSettingsFault::none;
};

// Reads `folder`/console.ini over the defaults; a missing or unreadable file, or a missing key, keeps
// the default.
Settings load_settings(const std::string& folder);

// The port text of [database] as a port: a whole number from 1 to 65535 in ASCII digits (blanks
// around it allowed), 3306 when empty; none otherwise.
std::optional<unsigned> database_port_from_text(const std::string& text);

// What the user is told at start-up about console.ini (GBK): a file that is not there or cannot be
// read, a missing [database] section, a port that is not one; none when the database settings were
// read.
std::optional<std::string> settings_file_warning(const Settings& settings);

// False when the settings name no port to connect to: open_database and reopen_database_if_dropped
// then try no connection.
bool database_settings_usable(const Settings& settings);

// The settings of this process (defaults until the program or a test sets them).
Settings& app_settings();

// A new connection to the console's database with the settings of this process, owned by the caller.
DbConnection open_database();

// Before a window's action runs on its connection: a connection the server has dropped, or one that
// never opened, is opened again with the settings of this process. False when the server cannot be
// reached; the connection is then none and db_failure_text says so.
bool reopen_database_if_dropped(DbConnection& conn);

} // namespace pc
