#pragma once
// The merchants page's statements and lookups: the account's merchants, one merchant by name, a search
// by part of the name, the password reset and the delete of a merchant with all of its rows.
#include "core/database.h"
#include "core/login_state.h"

#include <array>
#include <string>
#include <vector>

namespace pc {

// One merchant by name (shop names are taken to be unique), the name escaped on `conn`.
std::string merchant_by_name_statement(const DbConnection& conn, const std::string& shopname);

// The account's merchants whose name contains `fragment`; "%" and "_" in it keep their LIKE meaning.
std::string merchant_search_statement(const DbConnection& conn, const LoginState& state,
                                      const std::string& fragment);

// Sets the password of the merchant named `shopname` to the digest of `default_password`.
std::string password_reset_statement(const DbConnection& conn, const std::string& shopname,
                                     const std::string& default_password);

// The four deletes of a merchant's rows: member, channel configuration, staff, payments.
std::array<std::string, 4> merchant_delete_statements(const DbConnection& conn, const std::string& shopid);

// What the user is told after a reset.
std::string password_reset_message(const std::string& default_password);

// The shop names of the account's merchants, in the server's order; empty when the query fails.
std::vector<std::string> account_merchant_names(const DbConnection& conn, const LoginState& state);

struct MerchantIdentity {
    std::string shopid;
    std::string user; // login name
};

// The first merchant named `shopname`; empty texts when there is none or the query fails.
MerchantIdentity find_merchant_by_name(const DbConnection& conn, const std::string& shopname);

// The name of the first of the account's merchants found by `fragment`; "" when none.
std::string search_merchant_name(const DbConnection& conn, const LoginState& state,
                                 const std::string& fragment);

// The index of the last item equal to `name` byte for byte, or -1.
int last_item_equal_to(const std::vector<std::string>& items, const std::string& name);

// Runs the reset; true when the statement succeeded (also when it matched no row).
bool run_password_reset(const DbConnection& conn, const std::string& shopname,
                        const std::string& default_password);

// Runs the four deletes, each whatever the one before returned; true when all four succeeded. An
// empty id would match rows that belong to no merchant (payments without a shop id, say), so nothing
// is run for it and the result is false.
bool delete_merchant_rows(const DbConnection& conn, const std::string& shopid);

} // namespace pc
