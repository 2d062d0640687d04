#pragma once
// The logged-in main account looking after itself: checking and changing its login password (its own
// row of zqv_admin_member, addressed by its login name, provider name and old digest byte for byte)
// and storing a new refund password for the provider (every login row of the provider name).
#include "core/database.h"

#include <optional>
#include <string>

namespace pc {

// Finds the login's row when the old password is right; the digest is of the trimmed text. Only the
// digest is fetched.
std::string password_check_statement(const DbConnection& conn, const std::string& login_user,
                                     const std::string& provider_name, const std::string& old_password);
// Stores the digest of the trimmed new password in the login's row: the row that still holds
// `old_digest`, the digest the check found.
std::string password_update_statement(const DbConnection& conn, const std::string& login_user,
                                      const std::string& provider_name, const std::string& old_digest,
                                      const std::string& new_password);
std::string refund_password_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::string& refund_password);

// The `passwd` digest of the login's row when `old_password` (trimmed) is right, "" otherwise; none
// when the lookup itself failed, which says nothing about the password. Of the rows the server finds,
// the one whose digest holds the right bytes is told; with none, the first.
std::optional<std::string> stored_password_digest(const DbConnection& conn, const std::string& login_user,
                                                  const std::string& provider_name,
                                                  const std::string& old_password);

// Stores the new password in the login's own row, addressed by its login name, provider name and
// `old_digest` byte for byte: another login of the provider whose name differs only in letter case or
// trailing blanks is never reached, and a row gone (deleted, renamed, or its password changed
// elsewhere) is told, not called a success. None when stored, otherwise what the user is told (GBK).
std::optional<std::string> store_own_password(const DbConnection& conn, const std::string& login_user,
                                              const std::string& provider_name, const std::string& old_digest,
                                              const std::string& new_password);

// The refusal of a password change, first one wins; none when the new password may be stored.
// The old password is compared as typed, so one typed with surrounding blanks is refused even
// though the lookup trimmed it.
std::optional<std::string> password_change_refusal(const std::string& old_password,
                                                   const std::string& stored_digest,
                                                   const std::string& new_password,
                                                   const std::string& confirmation);

} // namespace pc
