#pragma once
// What the logged-in account may touch. Many providers share one database and shop names repeat
// across them, so every statement on merchants and their rows is confined by the role filter: a main
// account owns the rows of its provider (`cj_name`), a sub-account those of its provider that are
// assigned to it (`sub_admin`); a write compares those names byte for byte (role_filter_exact). The
// pages a sub-account may use follow its five flags; the provider-wide pages (sub-accounts, refund
// password, QR codes and OPENIDs) are the main account's.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>

namespace pc {

// The role filter as a condition on zqv_shop_member (or zqv_shop_tools, which carries the same two
// columns), values escaped on `conn`: "cj_name = 'P'" for a main account, "sub_admin = 'S' AND
// cj_name = 'P'" for a sub-account.
std::string role_filter(const DbConnection& conn, const LoginState& state);

// The account's own shop ids, as a subquery for "shopid IN (...)".
std::string own_shopids_subquery(const DbConnection& conn, const LoginState& state);

// `column` holds `value` byte for byte: "column = 'v' AND HEX(column) = HEX('v')", the value escaped
// on `conn`. The first comparison lets the server use the column's index, its collation forgiving
// letter case and trailing blanks; the hexadecimal texts then forgive nothing. Every write that
// selects rows by the account's names carries its names in this form: a provider (or sub-account)
// whose name differs from the account's only in letter case or trailing blanks may appear between an
// action's checks and its write, and its rows must never be written.
std::string exact_condition(const DbConnection& conn, const std::string& column, const std::string& value);

// The role filter for writes: its names compared byte for byte (exact_condition), "cj_name = 'P' AND
// HEX(cj_name) = HEX('P')" for a main account, the same for sub_admin and then cj_name for a
// sub-account.
std::string role_filter_exact(const DbConnection& conn, const LoginState& state);

// own_shopids_subquery for writes, under role_filter_exact.
std::string own_shopids_subquery_exact(const DbConnection& conn, const LoginState& state);

// Whether `shopid` is one of the account's own merchants, its names byte for byte (an empty id never
// is); none when the lookup fails.
std::optional<bool> merchant_owned(const DbConnection& conn, const LoginState& state,
                                   const std::string& shopid);

// True when every row of `table` that holds `shopid` also meets `own_condition` (a condition on that
// table, its values escaped); a failed lookup counts as a row of another's.
bool shop_id_rows_all_own(const DbConnection& conn, const std::string& table, const std::string& shopid,
                          const std::string& own_condition);

// The pages of the main window's tab control, by number.
enum class ConsolePage {
    home = 0,
    bills,
    merchants,
    flow_stats,
    channel_config,
    coupon_stats,
    permissions,
    qr_codes,
    plugins
};

// True when the account may open the page: a main account every page, a sub-account the home and
// plugins pages and those its flags open; never the permissions and QR pages.
bool may_open_page(const LoginState& state, ConsolePage page);

// Merchants, their staff logins and Huabei settings: a main account, or a sub-account with is_shanghu.
bool may_manage_merchants(const LoginState& state);
// Channel configuration rows: a main account, or a sub-account with is_peizhi.
bool may_configure_channels(const LoginState& state);
// Sub-accounts, merchant assignment, the refund password, QR codes and OPENIDs: the main account.
bool may_change_provider_settings(const LoginState& state);

// What a handler says when the account may not do what was asked.
std::string no_right_text();

// The account's own row, read again before an action: another console may have deleted the account,
// re-created it under its name, changed its password or closed one of its rights since the login. A
// main account's login row ("SELECT user, name, passwd FROM zqv_admin_member WHERE user = 'U' AND
// name = 'P'"), a sub-account's row with its five flags ("SELECT sub_user, cj_name, is_zhangdan,
// is_shanghu, is_liushui, is_peizhi, is_quanma, passwd FROM zqv_shop_sub_admin WHERE sub_user = 'S'
// AND cj_name = 'P'"), values escaped on `conn`.
std::string account_row_statement(const DbConnection& conn, const LoginState& state);

// Whether the account may do the actions of `page` now.
enum class AccountStanding {
    allowed,
    no_right,    // closed at the login: may_open_page refuses it, and no lookup is made
    changed,     // the account's row is gone, or the right has been closed since the login
    replaced,    // a row of the account's names stands, but not the login's (its password differs)
    name_shared, // another provider's name now equals the account's under the server's comparison
    failed,      // a lookup failed
};

// The login's rights (may_open_page) and, when they allow it, the account's row as it stands now on
// `conn`: the row must still hold the login's names byte for byte and the login's row_mark, for a
// sub-account the flag of `page` must still be set, and no provider may have appeared whose name the
// server takes for the account's (every "cj_name = ..." would reach its rows too). The provider-wide
// pages (permissions, QR codes) stand for every action that only a main account may take.
AccountStanding account_standing(const DbConnection& conn, const LoginState& state, ConsolePage page);

// What a handler says when the account's row is gone or one of its rights closed since the login.
std::string rights_changed_text();
// What a handler says when the row under the account's names is no longer the login's.
std::string account_replaced_text();
// What a handler says when the provider's name has got a twin since the login.
std::string provider_name_shared_now_text();

// What an action on a chosen merchant says when the merchant is no longer one of the account's (deleted,
// moved to another provider, or released from the sub-account since it was chosen).
std::string merchant_not_own_text();

} // namespace pc
