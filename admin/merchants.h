#pragma once
// The merchants page's statements and lookups: the account's merchants, one merchant by name, a search
// by part of the name, the password reset and the delete of a merchant with all of its rows.
#include "core/database.h"
#include "core/login_state.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pc {

// One of the account's merchants by name, the name escaped on `conn`. Names repeat across providers,
// so the name alone would find another provider's merchant.
std::string merchant_by_name_statement(const DbConnection& conn, const LoginState& state,
                                       const std::string& shopname);

// The account's merchants whose name contains `fragment`; "%" and "_" in it keep their LIKE meaning.
std::string merchant_search_statement(const DbConnection& conn, const LoginState& state,
                                      const std::string& fragment);

// Sets the password of the account's merchant named `shopname` to the digest of `default_password`.
std::string password_reset_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopname, const std::string& default_password);

// The four deletes of a merchant's rows: member, the provider's channel configuration, staff, payments.
std::array<std::string, 4> merchant_delete_statements(const DbConnection& conn, const LoginState& state,
                                                      const std::string& shopid);

// What the user is told after a reset.
std::string password_reset_message(const std::string& default_password);

// The shop names of the account's merchants, in the server's order; none when the query fails.
std::optional<std::vector<std::string>> account_merchant_names(const DbConnection& conn,
                                                               const LoginState& state);

struct MerchantIdentity {
    std::string shopid;
    std::string user; // login name
};

// The first of the account's merchants named `shopname`; empty texts when there is none, none when
// the query fails.
std::optional<MerchantIdentity> find_merchant_by_name(const DbConnection& conn, const LoginState& state,
                                                      const std::string& shopname);

// The name of the first of the account's merchants found by `fragment`; "" when none, none when the
// query fails.
std::optional<std::string> search_merchant_name(const DbConnection& conn, const LoginState& state,
                                                const std::string& fragment);

// The index of the last item equal to `name` byte for byte, or -1.
int last_item_equal_to(const std::vector<std::string>& items, const std::string& name);

// Runs the reset; true when the statement succeeded (also when it matched no row).
bool run_password_reset(const DbConnection& conn, const LoginState& state, const std::string& shopname,
                        const std::string& default_password);

enum class MerchantDeletion { deleted, not_own, failed };

// Runs the four deletes in one transaction, all or nothing, for one of the account's own merchants.
// An id that is not the account's (another provider's, or the empty id, which would match rows of no
// merchant) is refused before anything runs. On `failed` (the ownership lookup included), `failure`
// holds what the user is told.
MerchantDeletion delete_merchant_rows(const DbConnection& conn, const LoginState& state,
                                      const std::string& shopid, std::string& failure);

} // namespace pc
