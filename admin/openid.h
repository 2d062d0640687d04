#pragma once
// The WeChat OPENIDs of a payment-channel configuration row: the notification OPENID (`openid`)
// and the summary OPENID (`push_openid`), read and stored by OpenIdWindow.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>

namespace pc {

// Which column OpenIdWindow edits: 0 `openid`, 1 `push_openid`. Kept after the window closes.
int& openid_mode();
// The shopid of the merchant OpenIdWindow edits; "" once the window is gone.
std::string& openid_shopid();

// "openid" for mode 0, "push_openid" for any other mode.
std::string openid_column(int mode);

// The current OPENID's query (ordered by `openid` also for the summary column), confined to the
// account's configuration rows.
std::string current_openid_statement(const DbConnection& conn, const LoginState& state, int mode,
                                     const std::string& shopid);
// The statement that stores the OPENID in the merchant's configuration row, confined likewise.
std::string store_openid_statement(const DbConnection& conn, const LoginState& state, int mode,
                                   const std::string& shopid, const std::string& openid);

// The stored OPENID; "" when there is no row, it is NULL, or the shop id is empty; none when the
// query fails.
std::optional<std::string> load_openid(const DbConnection& conn, const LoginState& state, int mode,
                                       const std::string& shopid);
// True when the update ran, also when it matched no row (a merchant without configuration row).
// False, with nothing run, when the shop id is not one of the account's merchants (the empty id with
// no row chosen included).
bool store_openid(const DbConnection& conn, const LoginState& state, int mode, const std::string& shopid,
                  const std::string& openid);

} // namespace pc
