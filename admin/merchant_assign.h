#pragma once
// Assigning the provider's merchants to one of its sub-accounts: the merchant's sub_admin column
// holds the login name of the one sub-account that may see it.
#include "core/database.h"

#include <optional>
#include <string>
#include <vector>

namespace pc {

// The sub-account MerchantAssignWindow was last opened for; kept after the window closes.
std::string& assign_sub_user();

// The provider's merchants, or those whose name contains `fragment` (every value escaped on `conn`).
std::string assign_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::optional<std::string>& fragment);
// Assigning and releasing touch only the provider's own merchant with that shop id.
std::string assign_merchant_update_statement(const DbConnection& conn, const std::string& provider_name,
                                             const std::string& sub_user, const std::string& shopid);
std::string release_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                       const std::string& shopid);

struct AssignRow {
    std::vector<std::string> cells; // running number, shopid, shopname, user
    bool assigned = false;          // its sub_admin is the sub-account's login name, byte for byte
};

// The rows of the assignment list, run on the caller's connection; none when the query fails.
std::optional<std::vector<AssignRow>> assign_rows(const DbConnection& conn, const std::string& provider_name,
                                                  const std::optional<std::string>& fragment,
                                                  const std::string& sub_user);

// Writes the provider's merchant's assignment (checked) or clears it; false when the statement failed.
bool set_merchant_assignment(const DbConnection& conn, const std::string& provider_name,
                             const std::string& shopid, bool assigned, const std::string& sub_user);

} // namespace pc
