/*
 * Builds and runs the SQL for payment-channel configuration rows in zqv_shop_tools, and checks
 * their input. The statement builders splice escaped text and, for the two WeChat merchant ids,
 * bare number literals that is_number_literal has passed. own_config_rows narrows each list and
 * delete to the login's provider and, for a sub-account, to its current merchants.
 * channel_list_rows, delete_channel_config and save_channel_config run those statements on the
 * caller's connection and turn the outcome into results the window reports. Saving asks ownership
 * first, then picks the insert-or-update or the plain update by whether the console.ini defaults
 * are usable.
 */
#include "admin/channel_config.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/settings.h"

#include <cctype>

namespace pc {
namespace {

// Compares the byte with ASCII '0' to '9' directly, so the result depends neither on the locale
// nor on whether char is signed.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Reads the three values from the process settings on each call, in the struct's order: key,
// appid, merchant id. Nothing is checked here; channel_defaults_refusal does that.
ChannelDefaults channel_defaults() {
    const Settings& s = app_settings();
    return {s.default_wx_key, s.default_wx_appid, s.default_wx_mch_id};
}

namespace {

// The account's configuration rows: the provider's for a main account; for a sub-account those of the
// merchants assigned to it now, read from the merchant table (assignment never updates the
// configuration row's own sub_admin, which may still name an earlier sub-account). A write takes the
// account's names byte for byte.
std::string own_config_rows(const DbConnection& conn, const LoginState& state, bool for_write) {
    const std::string provider = for_write ? exact_condition(conn, "cj_name", state.provider_name)
                                           : "cj_name = '" + db_escape(conn, state.provider_name) + "'";
    // Only an is_main_account of exactly 1 gets the provider condition alone; any other value adds
    // the merchant subquery.
    if (state.is_main_account == 1) {
        return provider;
    }
    // The merchant subquery follows the same choice as the provider condition: the exact variant
    // on writes, the plain one on reads.
    return provider + " AND shopid IN (" +
           (for_write ? own_shopids_subquery_exact(conn, state) : own_shopids_subquery(conn, state)) + ")";
}

} // namespace

std::string channel_list_statement(const DbConnection& conn, const LoginState& state) {
    // Selects every column; channel_list_rows then reads only the six it shows.
    return "SELECT * FROM zqv_shop_tools WHERE " + own_config_rows(conn, state, false);
}

std::string channel_delete_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopname, const std::string& shopid) {
    // The store name, the shop id and the account's own rows must all match. A delete therefore
    // removes only rows of the store as the list showed it, and zero rows matched tells
    // delete_channel_config that the row has gone.
    return "DELETE FROM `zqv_shop_tools` WHERE shopname = '" + db_escape(conn, shopname) +
           "' AND shopid = '" + db_escape(conn, shopid) + "' AND " + own_config_rows(conn, state, true);
}

bool config_rows_all_own(const DbConnection& conn, const LoginState& state, const std::string& shopid) {
    // The insert turns into an update of the row that holds the shop id: only the provider's own.
    // Its name byte for byte: the row of a provider named like it but for letter case or trailing
    // blanks is another's.
    return shop_id_rows_all_own(conn, "zqv_shop_tools", shopid,
                                exact_condition(conn, "cj_name", state.provider_name));
}

// Walks the text once with a single cursor: sign, integer digits, fraction digits, then an
// exponent. It accepts only when the cursor reaches the end. Digits before and after the point
// count together, so "5." and ".5" pass while "." and "" fail. "+1.5e-3" passes, "1e" fails for
// want of exponent digits, and "12a" fails because the cursor stops at 'a'.
bool is_number_literal(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point has no digits. This is checked before the exponent, so "e5" is refused
    // too.
    if (digits == 0) {
        return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(text[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0) {
            return false;
        }
    }
    // Any byte left over, a blank included, refuses the text.
    return i == n;
}

std::optional<std::string> channel_save_statement(const DbConnection& conn, const LoginState& state,
                                                  const ChannelConfigRow& input,
                                                  const ChannelDefaults& defaults) {
    // Both numbers go in unquoted; anything else would be a syntax error at best.
    if (!is_number_literal(input.wx_sub_mch_id) || !is_number_literal(defaults.wx_mch_id)) {
        return std::nullopt;
    }
    // Without the WeChat Pay key the new row could sign no payment, and nothing would say why.
    if (defaults.wx_key.empty()) {
        return std::nullopt;
    }
    const bool main_account = state.is_main_account == 1;
    const std::string store_id = db_escape(conn, input.store_id);
    const std::string koubei = db_escape(conn, input.koubei_shopid);
    const std::string token = db_escape(conn, input.auth_token);
    const std::string& sub_mch_id = input.wx_sub_mch_id;
    // The column list and the value list are built in the same order. A sub-account adds sub_admin
    // at the end of both, filled with its sub_user.
    std::string s = "INSERT INTO `zqv_shop_tools`( `store_id`, `koubei_shopid`, `auth_token`, `wx_key`, "
                    "`wx_appid`, `wx_mch_id`, `wx_sub_mch_id`, `shopid`, `shopname`, `cj_name`";
    s += main_account ? ") VALUES ('" : ",`sub_admin`) VALUES ('";
    s += store_id + "','" + koubei + "','" + token + "','" + db_escape(conn, defaults.wx_key) + "','" +
         db_escape(conn, defaults.wx_appid) + "'," + defaults.wx_mch_id + "," + sub_mch_id + ",'" +
         db_escape(conn, input.shopid) + "','" + db_escape(conn, input.shopname) + "','" +
         db_escape(conn, state.provider_name);
    if (!main_account) {
        s += "','" + db_escape(conn, state.sub_user);
    }
    // When the insert hits a duplicate key, only the four columns the user typed are replaced.
    // wx_key, wx_appid, wx_mch_id, shopid, shopname, cj_name and sub_admin keep what the existing
    // row holds.
    s += "') ON DUPLICATE KEY UPDATE `store_id`='" + store_id + "',`koubei_shopid`='" + koubei +
         "',`auth_token`='" + token + "',`wx_sub_mch_id`=" + sub_mch_id;
    return s;
}

std::string channel_edit_statement(const DbConnection& conn, const LoginState& state,
                                   const ChannelConfigRow& input) {
    // save_channel_config asks merchant_owned before this runs; the statement itself narrows only
    // by shop id and the provider's exact name.
    return "UPDATE `zqv_shop_tools` SET `store_id`='" + db_escape(conn, input.store_id) +
           "',`koubei_shopid`='" + db_escape(conn, input.koubei_shopid) + "',`auth_token`='" +
           db_escape(conn, input.auth_token) + "',`wx_sub_mch_id`=" + input.wx_sub_mch_id +
           " WHERE shopid = '" + db_escape(conn, input.shopid) + "' AND " +
           exact_condition(conn, "cj_name", state.provider_name);
}

// Collects one line per unusable setting, so a missing key and a bad merchant id are both told at
// once. An empty merchant id is reported as unset, not as not a number. All text is GBK.
std::optional<std::string> channel_defaults_refusal(const ChannelDefaults& defaults) {
    std::string missing;
    if (defaults.wx_key.empty()) {
        missing += gbk("\n[wechat] 节的 default_wx_key（微信支付密钥）没有设置");
    }
    if (defaults.wx_mch_id.empty()) {
        missing += gbk("\n[wechat] 节的 default_wx_mch_id（微信支付商户号）没有设置");
    } else if (!is_number_literal(defaults.wx_mch_id)) {
        missing += gbk("\n[wechat] 节的 default_wx_mch_id（微信支付商户号）不是数字");
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return gbk("该门店还没有支付通道配置，新增配置所需的 console.ini 设置有缺：") + missing +
           gbk("\n请补上后重新启动程序再新增；已有配置的修改不受影响。");
}

// Checks the boxes in the window's order and stops at the first empty one. The shop name and shop
// id boxes are not checked here.
std::optional<std::string> first_missing_channel_field(const ChannelConfigRow& input) {
    if (input.store_id.empty()) {
        return gbk("外部门店没有填");
    }
    if (input.koubei_shopid.empty()) {
        return gbk("口碑门店没有填");
    }
    if (input.auth_token.empty()) {
        return gbk("支付宝授权码没有填");
    }
    if (input.wx_sub_mch_id.empty()) {
        return gbk("微信商户号没有填");
    }
    return std::nullopt;
}

// Keeps letters, digits and - _ . ~ and writes every other byte as %XY in upper-case hex, taking
// each byte on its own. A space becomes %20 (0x20: high nibble 2, low nibble 0), and a two-byte
// GBK character becomes two escapes.
std::string percent_encode_query_value(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        // The cast comes before isalnum, which is undefined for negative values other than EOF. It
        // also comes before the shift, so bytes above 0x7F give two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::string alipay_authorisation_url(const std::string& auth_host, const std::string& app_id,
                                     const std::string& redirect) {
    const bool has_scheme = auth_host.rfind("https://", 0) == 0 || auth_host.rfind("http://", 0) == 0;
    return (has_scheme ? "" : "https://") + auth_host + "/oauth2/appToAppAuth.htm?app_id=" + app_id +
           "&redirect_uri=" + percent_encode_query_value(redirect);
}

std::optional<std::vector<std::vector<std::string>>> channel_list_rows(const DbConnection& conn,
                                                                       const LoginState& state) {
    // A failed query gives none, while zero rows give an empty list.
    RecordSet rs = db_query(conn, channel_list_statement(conn, state));
    if (!rs) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        // Cells 0 to 4 follow the list's visible columns. The shop id goes at
        // channel_row_shopid_cell so the page can find the chosen row by it.
        std::vector<std::string> cells(6);
        db_read_field(rs, "shopname", cells[0]);
        db_read_field(rs, "store_id", cells[1]);
        db_read_field(rs, "koubei_shopid", cells[2]);
        db_read_field(rs, "auth_token", cells[3]);
        db_read_field(rs, "wx_sub_mch_id", cells[4]);
        db_read_field(rs, "shopid", cells[channel_row_shopid_cell]);
        rows.push_back(std::move(cells));
        // Moves to the next row; without it, every cell list would repeat the first row.
        db_next_row(rs);
    }
    return rows;
}

ConfigDeletion delete_channel_config(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopname, const std::string& shopid) {
    // An unopened connection fails before the statement is built.
    if (!conn || !db_execute(conn, channel_delete_statement(conn, state, shopname, shopid))) {
        return ConfigDeletion::failed;
    }
    // A match means the account's row of that name and id existed and the delete removed it.
    if (db_matched_rows(conn) > 0) {
        return ConfigDeletion::deleted;
    }
    // No row matched, so the merchant's ownership decides the result. The row was removed or
    // changed elsewhere (gone), or the merchant left the account (not_own).
    const std::optional<bool> owned = merchant_owned(conn, state, shopid);
    if (!owned) {
        return ConfigDeletion::failed;
    }
    return *owned ? ConfigDeletion::gone : ConfigDeletion::not_own;
}

std::string channel_config_gone_text() {
    return gbk("删除失败：这条配置已不存在或已被修改（可能已在别处删除），列表已刷新，请重新选择。");
}

ChannelSaving save_channel_config(const DbConnection& conn, const LoginState& state,
                                  const ChannelConfigRow& input, const ChannelDefaults& defaults) {
    if (!conn) {
        return ChannelSaving::failed;
    }
    // Ownership is asked first, so a foreign shop id is reported as not_own before any
    // configuration lookup.
    const std::optional<bool> owned = merchant_owned(conn, state, input.shopid);
    if (!owned) {
        return ChannelSaving::failed;
    }
    if (!*owned) {
        return ChannelSaving::not_own;
    }
    // Also refused: a shop id whose configuration row another provider holds.
    if (!config_rows_all_own(conn, state, input.shopid) || !is_number_literal(input.wx_sub_mch_id)) {
        return ChannelSaving::failed;
    }
    // channel_defaults_refusal gives none when the defaults are usable, so this branch is the
    // insert-or-update. channel_save_statement repeats its own checks, and a refusal there is
    // reported as failed.
    if (!channel_defaults_refusal(defaults)) {
        std::optional<std::string> statement = channel_save_statement(conn, state, input, defaults);
        return statement && db_execute(conn, *statement) ? ChannelSaving::saved : ChannelSaving::failed;
    }
    // The defaults go only into a new row: the shop's existing row is changed as the insert would
    // change it, and a shop without one is refused with nothing written.
    if (!db_execute(conn, channel_edit_statement(conn, state, input))) {
        return ChannelSaving::failed;
    }
    // The update matched no row: the shop has none yet, and a new row would need the defaults.
    return db_matched_rows(conn) > 0 ? ChannelSaving::saved : ChannelSaving::defaults_missing;
}

} // namespace pc
