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
// Assigning and releasing touch only the provider's own merchant with that shop id, the provider's name
// byte for byte (a provider named like it but for letter case or trailing blanks is another). An
// assignment is written only while the sub-account still exists under the provider, its name byte for
// byte: another console may have deleted it, and a sub-account created later under that name must not
// inherit the merchant.
std::string assign_merchant_update_statement(const DbConnection& conn, const std::string& provider_name,
                                             const std::string& sub_user, const std::string& shopid);
// A release takes the merchant only from the sub-account the window shows, its name byte for byte:
// another console may have given the merchant to another sub-account since the list was filled.
std::string release_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                       const std::string& sub_user, const std::string& shopid);

struct AssignRow {
    std::vector<std::string> cells; // running number, shopid, shopname, user
    bool assigned = false;          // its sub_admin is the sub-account's login name, byte for byte
};

// The rows of the assignment list, run on the caller's connection; none when the query fails.
std::optional<std::vector<AssignRow>> assign_rows(const DbConnection& conn, const std::string& provider_name,
                                                  const std::optional<std::string>& fragment,
                                                  const std::string& sub_user);

// The provider's sub-account of that name, both names byte for byte; only its name is fetched.
std::string sub_account_exists_statement(const DbConnection& conn, const std::string& provider_name,
                                         const std::string& sub_user);

enum class AssignmentWrite {
    written,
    sub_account_gone, // the sub-account no longer exists: nothing written
    merchant_gone,    // no merchant of the provider holds the shop id any more: nothing written
    held_elsewhere,   // a release found the merchant no longer the sub-account's: nothing written
    failed,           // a statement failed
};

// Writes the provider's merchant's assignment (checked) or clears it, and says whether it stands; a
// write that matched no row says why.
AssignmentWrite set_merchant_assignment(const DbConnection& conn, const std::string& provider_name,
                                        const std::string& shopid, bool assigned,
                                        const std::string& sub_user);

// What the user is told when an assignment did not stand (GBK): the failure texts "增加失败请重试！"
// and "取消失败请重试！", or why nothing was written.
std::string assignment_refusal_text(AssignmentWrite outcome, bool assigned);

} // namespace pc
