#pragma once
// The WeChat OPENIDs of a payment-channel configuration row: the notification OPENID (`openid`)
// and the summary OPENID (`push_openid`), read and stored by OpenIdWindow.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>

namespace pc {

// The shopid of the merchant OpenIdWindow edits; "" once the window is gone.
std::string& openid_shopid();

// Which of a configuration row's two OPENIDs OpenIdWindow edits: the notification OPENID (`openid`,
// opened from the QR page's menu) or the summary OPENID (`push_openid`, from 按钮9).
enum class OpenIdColumn { notification, summary };

// "openid" or "push_openid".
std::string openid_column(OpenIdColumn column);

// The current OPENID's query (ordered by `openid` also for the summary column), confined to the
// account's configuration rows.
std::string current_openid_statement(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                                     const std::string& shopid);
// The statement that stores the OPENID in the merchant's configuration row, confined likewise, the
// account's names byte for byte (role_filter_exact).
std::string store_openid_statement(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                                   const std::string& shopid, const std::string& openid);

// The stored OPENID; "" when there is no row, it is NULL, or the shop id is empty; none when the
// query fails.
std::optional<std::string> load_openid(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                                       const std::string& shopid);
enum class OpenIdStore {
    stored,
    no_merchant, // nothing run: no merchant chosen (the empty shop id)
    not_own,     // nothing run: the shop id is not (or no longer) one of the account's merchants
    no_config,   // the merchant has no configuration row of the account's, so nothing could be stored
    failed,      // a statement failed: db_failure_text tells why
};

// Stores the OPENID in the merchant's configuration row; `stored` only when the update found it.
OpenIdStore store_openid(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                         const std::string& shopid, const std::string& openid);

// What the user is told after a submit that stored nothing (GBK): "提交失败", with the reason when it
// is known.
std::string openid_refusal_text(OpenIdStore outcome, const DbConnection& conn);

} // namespace pc
