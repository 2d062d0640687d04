#pragma once
// The logged-in main account looking after itself: checking and changing its login password (its own
// row of zqv_admin_member, addressed by its login name and provider name) and storing a new refund
// password for the provider (every login row of the provider name).
#include "core/database.h"

#include <optional>
#include <string>

namespace pc {

// Finds the login's row when the old password is right; the digest is of the trimmed text. Only the
// digest is fetched.
std::string password_check_statement(const DbConnection& conn, const std::string& login_user,
                                     const std::string& provider_name, const std::string& old_password);
// Stores the digest of the trimmed new password in the login's row.
std::string password_update_statement(const DbConnection& conn, const std::string& login_user,
                                      const std::string& provider_name, const std::string& new_password);
std::string refund_password_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::string& refund_password);

// The `passwd` digest of the login's row when `old_password` (trimmed) is right, "" otherwise; none
// when the lookup itself failed, which says nothing about the password.
std::optional<std::string> stored_password_digest(const DbConnection& conn, const std::string& login_user,
                                                  const std::string& provider_name,
                                                  const std::string& old_password);

// Stores the new password in one transaction that stands only when exactly one row was found: a
// login name the server matches to two rows of the provider (or to none, once the row is gone) changes
// nothing. None when stored, otherwise what the user is told (GBK).
std::optional<std::string> store_own_password(const DbConnection& conn, const std::string& login_user,
                                              const std::string& provider_name,
                                              const std::string& new_password);

// The refusal of a password change, first one wins; none when the new password may be stored.
// The old password is compared as typed, so one typed with surrounding blanks is refused even
// though the lookup trimmed it.
std::optional<std::string> password_change_refusal(const std::string& old_password,
                                                   const std::string& stored_digest,
                                                   const std::string& new_password,
                                                   const std::string& confirmation);

} // namespace pc
