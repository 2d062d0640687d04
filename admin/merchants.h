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

// One of the account's merchants by its shop id, the id escaped on `conn`. The id is the key the
// chosen entry carries: names repeat, also within one account, and compare equal under the server's
// collation when they differ in letter case or trailing blanks.
std::string merchant_by_id_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopid);

// The account's merchants whose name contains `fragment`; "%" and "_" in it keep their LIKE meaning.
std::string merchant_search_statement(const DbConnection& conn, const LoginState& state,
                                      const std::string& fragment);

// Sets the password of the account's merchant `shopid` (role_filter_exact) to the digest of
// `default_password`.
std::string password_reset_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopid, const std::string& default_password);

// The four deletes of a merchant's rows: member (only while it is the account's, role_filter_exact),
// the provider's channel configuration (its name byte for byte), staff, payments.
std::array<std::string, 4> merchant_delete_statements(const DbConnection& conn, const LoginState& state,
                                                      const std::string& shopid);

// What the user is told after a reset.
std::string password_reset_message(const std::string& default_password);

// One entry of a merchant list: what is shown and the key it is chosen by, both as stored.
struct MerchantEntry {
    std::string shopid;
    std::string shopname;
    bool operator==(const MerchantEntry&) const = default;
};

// The account's merchants, in the server's order; none when the query fails.
std::optional<std::vector<MerchantEntry>> account_merchants(const DbConnection& conn,
                                                            const LoginState& state);

struct MerchantIdentity {
    std::string shopid;
    std::string user; // login name
};

// The account's merchant `shopid`; empty texts when it is not (or no longer) the account's, none when
// the query fails.
std::optional<MerchantIdentity> find_merchant(const DbConnection& conn, const LoginState& state,
                                              const std::string& shopid);

// The first of the account's merchants found by `fragment`; empty texts when none, none when the query
// fails.
std::optional<MerchantEntry> first_merchant_found(const DbConnection& conn, const LoginState& state,
                                                  const std::string& fragment);

enum class PasswordReset { reset, not_own, failed };

// Resets the password of the account's merchant `shopid` in one update that carries the account's
// ownership: `not_own` when the id is empty (nothing run) or the update matched no row (the id is not,
// or no longer, one of the account's merchants).
PasswordReset run_password_reset(const DbConnection& conn, const LoginState& state, const std::string& shopid,
                                 const std::string& default_password);

enum class MerchantDeletion { deleted, not_own, failed };

// Runs the four deletes in one transaction, all or nothing, for one of the account's own merchants.
// An id that is not the account's (another provider's, or the empty id, which would match rows of no
// merchant) is refused before anything runs; one that has left the account since is refused by the
// member delete, which then finds no row, and nothing stands (`not_own`). On `failed` (the ownership
// lookup included), `failure` holds what the user is told.
MerchantDeletion delete_merchant_rows(const DbConnection& conn, const LoginState& state,
                                      const std::string& shopid, std::string& failure);

} // namespace pc
