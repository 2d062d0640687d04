/*
 * Draws and checks merchant shop ids and logins, builds the statements that add a merchant and
 * read or change its huabei settings, and runs them on the caller's connection. Shop ids come from
 * draw_shop_id through free_shop_id, redrawn until the member table holds none. add_merchant asks
 * the member table and three logs before inserting. Huabei settings are read by three lookups once
 * merchant_owned confirms the shop, and written as two updates in one transaction, rolled back on
 * any failure. One process-wide random engine serves random_number and random_seed.
 */
#include "admin/merchant_accounts.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/picture_format.h"

#include <random>
#include <utility>

namespace pc {
namespace {

// Seeded from the system's random source, not from the clock: two ids drawn in the same
// millisecond, or on two machines started together, must not repeat.
std::mt19937& generator() {
    // A function-local static: built once on first use, then shared by every caller.
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// Whether the lookup finds a row; none when it fails.
std::optional<bool> found_any(const DbConnection& conn, const std::string& statement) {
    RecordSet rs = db_query(conn, statement);
    if (!rs) {
        return std::nullopt;
    }
    const bool found = db_row_count(rs) > 0;
    return found;
}

// The provider's own configuration row of a shop id, its name byte for byte: a row another provider
// wrote under the shop id is not the merchant's.
std::string own_config_row(const DbConnection& conn, const LoginState& state) {
    return exact_condition(conn, "`cj_name`", state.provider_name);
}

} // namespace

void random_seed() {
    // Reseeds the same engine from the system source, so the draws after it start a new sequence.
    generator().seed(std::random_device{}());
}

int random_number(int low, int high) {
    // Both bounds are inclusive: random_number(10, 99) gives any two-digit number.
    return std::uniform_int_distribution<int>(low, high)(generator());
}

// Maps the combo's caption to the flag that is spliced unquoted; the captions are compared in GBK.
// Any other caption, an empty one included, gives an empty text.
std::string huabei_flag(const std::string& combo_text) {
    if (combo_text == gbk("开启") || combo_text == gbk("商家")) {
        return "1";
    }
    if (combo_text == gbk("请选择") || combo_text == gbk("关闭") || combo_text == gbk("用户")) {
        return "0";
    }
    return "";
}

std::string draw_shop_id(DateTime now, const RandomNumber& random) {
    std::string id = format_with_pictures(now, "yyyyMMdd", "");
    // Each pair is an inclusive range, and the lows 1 and 10 keep each part's width fixed. The id
    // is thus the eight date digits followed by eight drawn ones, 16 in all: draws 3, 7, 42, 15,
    // 1, 9 append "37421519".
    static constexpr std::pair<int, int> parts[] = {{1, 9}, {1, 9}, {10, 99}, {10, 99}, {1, 9}, {1, 9}};
    for (const auto& [low, high] : parts) {
        id += std::to_string(random(low, high));
    }
    return id;
}

std::string merchant_time_text(DateTime now) {
    return format_with_pictures(now, "yyyy-M-d", " hh:mm:ss", true);
}

std::string shop_id_taken_statement(const DbConnection& conn, const std::string& candidate) {
    return "select shopid from zqv_shop_member where shopid = '" + db_escape(conn, candidate) + "'";
}

std::array<std::string, 3> shop_id_filed_statements(const DbConnection& conn, const std::string& shopid) {
    const std::string id = db_escape(conn, shopid);
    // Only whether a row exists matters, so each log lookup stops at one row.
    return {"select Shopid from zqv_shop_paylog where Shopid = '" + id + "' limit 1",
            "select shopid from lanxiu_refund_log where shopid = '" + id + "' limit 1",
            "select Shopid from zqv_shop_code where Shopid = '" + id + "' limit 1"};
}

std::string login_taken_statement(const DbConnection& conn, const std::string& login) {
    return "select user from zqv_shop_member where user = '" + db_escape(conn, login) + "'";
}

std::string merchant_add_statement(const DbConnection& conn, const LoginState& state, const MerchantRow& m) {
    const std::string shopname = db_escape(conn, m.shopname);
    const bool sub_account = state.is_main_account != 1;
    // Columns and values are added in the same order. sub_admin comes last in both, and only for a
    // sub-account.
    std::string s = "INSERT INTO `zqv_shop_member`( `user`, `passwd`, `time`, `shopid`, `shopname`, "
                    "`cj_name`,`name`,`huabei`,`shouxufei`";
    s += sub_account ? ",`sub_admin`) VALUES ('" : ") VALUES ('";
    // The shop name fills both the shopname and name columns; huabei and shouxufei go in unquoted.
    s += db_escape(conn, m.login) + "','" + db_escape(conn, m.password_digest) + "','" +
         db_escape(conn, m.time) + "','" + db_escape(conn, m.shopid) + "','" + shopname + "','" +
         db_escape(conn, state.provider_name) + "','" + shopname + "'," + m.huabei + "," + m.shouxufei;
    s += sub_account ? ",'" + db_escape(conn, state.sub_user) + "')" : ")";
    return s;
}

std::array<std::string, 3> huabei_lookup_statements(const DbConnection& conn, const LoginState& state,
                                                    const std::string& shopid) {
    const std::string id = db_escape(conn, shopid);
    // The three lookups are run one by one by load_huabei_settings. The third compares the
    // provider name with a plain = rather than exact_condition.
    return {"SELECT huabei FROM zqv_shop_member WHERE shopid = '" + id + "'",
            "SELECT shouxufei FROM zqv_shop_member WHERE shopid = '" + id + "'",
            "SELECT * FROM zqv_shop_tools WHERE shopid = '" + id + "' AND cj_name = '" +
                db_escape(conn, state.provider_name) + "'"};
}

std::array<std::string, 2> huabei_update_statements(const DbConnection& conn, const LoginState& state,
                                                    const std::string& shopid, const HuabeiChoices& c) {
    const std::string id = db_escape(conn, shopid);
    // The member row is limited by role_filter_exact and the configuration row by the provider's
    // exact name, so each update touches only the account's own row.
    return {"UPDATE `zqv_shop_member` SET `huabei`=" + c.huabei + ",`shouxufei`=" + c.shouxufei +
                " WHERE `shopid` = '" + id + "' AND " + role_filter_exact(conn, state),
            "UPDATE `zqv_shop_tools` SET `huabei_mini`='" + db_escape(conn, c.minimum) + "',`huabei_max`='" +
                db_escape(conn, c.maximum) + "',`huabei6`=" + c.huabei6 + ",`huabei12`=" + c.huabei12 +
                " WHERE `shopid` = '" + id + "' AND " + own_config_row(conn, state)};
}

// Every try uses the same `now`, so only the drawn digits change between tries. A lookup that
// fails counts as free through value_or(false), which ends the loop with that candidate.
std::string free_shop_id(const DbConnection& conn, DateTime now, const RandomNumber& random) {
    for (;;) {
        std::string candidate = draw_shop_id(now, random);
        if (!found_any(conn, shop_id_taken_statement(conn, candidate)).value_or(false)) {
            return candidate;
        }
    }
}

std::optional<bool> login_taken(const DbConnection& conn, const std::string& login) {
    return found_any(conn, login_taken_statement(conn, login));
}

std::optional<bool> shop_id_in_use(const DbConnection& conn, const std::string& shopid) {
    // The member table is asked first, then each log in turn; the loop stops as soon as one finds
    // the id or a lookup fails.
    std::optional<bool> held = found_any(conn, shop_id_taken_statement(conn, shopid));
    for (const std::string& lookup : shop_id_filed_statements(conn, shopid)) {
        // Example: the member lookup gives false, then the pay log lookup fails. held becomes
        // none, the next pass breaks, and none is returned.
        if (!held || *held) {
            break;
        }
        held = found_any(conn, lookup);
    }
    return held;
}

MerchantAdding add_merchant(const DbConnection& conn, const LoginState& state, const MerchantRow& m) {
    // An empty shop id is reported as in use, without a lookup.
    if (m.shopid.empty()) {
        return MerchantAdding::shop_id_in_use;
    }
    const std::optional<bool> in_use = shop_id_in_use(conn, m.shopid);
    if (!in_use) {
        return MerchantAdding::failed;
    }
    if (*in_use) {
        return MerchantAdding::shop_id_in_use;
    }
    return db_execute(conn, merchant_add_statement(conn, state, m)) ? MerchantAdding::added
                                                                    : MerchantAdding::failed;
}

// Accepts empty text, or digits with at most two decimal places. "12" and "12.5" pass; "12." fails
// (a point with no places), ".5" fails (no whole part) and "1.234" fails (three places). The
// digits lambda is true on empty text, so the whole part's emptiness is tested on its own.
bool is_huabei_amount(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string places = point == std::string::npos ? "" : text.substr(point + 1);
    auto digits = [](const std::string& t) { return t.find_first_not_of("0123456789") == std::string::npos; };
    if (whole.empty() || !digits(whole) || !digits(places) || places.size() > 2) {
        return false;
    }
    return point == std::string::npos || !places.empty();
}

std::optional<HuabeiSettings> load_huabei_settings(const DbConnection& conn, const LoginState& state,
                                                   const std::string& shopid) {
    HuabeiSettings settings;
    // A merchant that is not the account's gives the default settings; none is kept for a failed
    // lookup.
    const std::optional<bool> owned = merchant_owned(conn, state, shopid);
    if (!owned) {
        return std::nullopt;
    }
    if (!*owned) {
        return settings;
    }
    const auto lookups = huabei_lookup_statements(conn, state, shopid);
    // The first lookup that fails ends the read: behind another session's lock the next would wait as
    // long again.
    std::array<RecordSet, 3> found;
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        found[i] = db_query(conn, lookups[i]);
        if (!found[i]) {
            return std::nullopt;
        }
    }
    const auto& [huabei, fee, tools] = found;
    std::string flag;
    db_read_field(huabei, "huabei", flag);
    // Only the text "1" turns a flag on; any other text leaves it off.
    settings.huabei_on = flag == "1";
    flag.clear();
    db_read_field(fee, "shouxufei", flag);
    settings.merchant_bears_fee = flag == "1";
    std::int32_t huabei6 = 0;
    std::int32_t huabei12 = 0;
    db_read_field(tools, "huabei_mini", settings.minimum);
    db_read_field(tools, "huabei_max", settings.maximum);
    db_read_field(tools, "huabei6", huabei6);
    db_read_field(tools, "huabei12", huabei12);
    settings.huabei6_on = huabei6 == 1;
    settings.huabei12_on = huabei12 == 1;
    return settings;
}

HuabeiUpdate update_huabei(const DbConnection& conn, const LoginState& state, const std::string& shopid,
                           const HuabeiChoices& choices, std::string& error) {
    // Records the reason, rolls back and reports failed. It serves every failure path, including
    // those before the transaction begins.
    auto fail = [&] {
        // A row another operation holds is told in plain words, not as the server's text.
        if (db_row_was_busy(conn)) {
            error = db_row_busy_text();
        } else {
            db_last_error(conn, error);
        }
        db_rollback(conn);
        return HuabeiUpdate::failed;
    };
    // The shop id box can be edited: only one of the account's own merchants is written.
    const std::optional<bool> owned = merchant_owned(conn, state, shopid);
    if (!owned) {
        return fail();
    }
    if (!*owned) {
        return HuabeiUpdate::not_own;
    }
    const auto updates = huabei_update_statements(conn, state, shopid, choices);
    // Whether the second update has a row to change: asked inside the transaction, with its condition.
    const std::string config_row = "SELECT shopid FROM zqv_shop_tools WHERE shopid = '" +
                                   db_escape(conn, shopid) + "' AND " + own_config_row(conn, state);
    // The member update runs first: its matched-row count settles ownership inside the
    // transaction.
    if (!db_begin(conn) || !db_execute(conn, updates[0])) {
        return fail();
    }
    // The merchant may have left the account since the lookup (gone to a provider named like it but
    // for letter case or trailing blanks, say): its row is then not written, and nothing is.
    if (db_matched_rows(conn) <= 0) {
        db_rollback(conn);
        return HuabeiUpdate::not_own;
    }
    if (!db_execute(conn, updates[1])) {
        return fail();
    }
    // A missing configuration row does not undo the member update. The transaction is still
    // committed, and the result is no_channel_config.
    const std::optional<bool> configured = found_any(conn, config_row);
    if (!configured) {
        return fail();
    }
    if (!db_commit(conn)) {
        return fail();
    }
    return *configured ? HuabeiUpdate::updated : HuabeiUpdate::no_channel_config;
}

} // namespace pc
