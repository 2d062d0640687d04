#pragma once
// Staff logins of a merchant: the staff-number check, the insert and the message with the new
// credentials.
#include "core/database.h"

#include <optional>
#include <string>
#include <vector>

namespace pc {

// A row of zqv_shop_sub_member as the staff window writes it.
struct StaffRow {
    std::string workid; // staff number as typed
    std::string name;
    std::string password; // as typed; only its digest is stored
    std::string shopid;
    std::string shopname;
};

// The merchant's staff rows.
std::string staff_list_statement(const DbConnection& conn, const std::string& shopid);

// The assignments of the staff insert (the digest of the password, never the password itself).
std::string staff_assignments(const DbConnection& conn, const StaffRow& entry);

// True when one of the numbers equals `workid` byte for byte (texts, so 007 and 7 differ).
bool staff_number_taken(const std::vector<std::string>& workids, const std::string& workid);

// The MD5 digest stored for a typed password: 32 lower-case hexadecimal characters.
std::string staff_password_digest(const std::string& password);

// The message that shows the new credentials once.
std::string staff_credentials_text(const std::string& workid, const std::string& name,
                                   const std::string& password);

// The staff numbers of the merchant's rows; none when the query fails.
std::optional<std::vector<std::string>> staff_numbers(const DbConnection& conn, const std::string& shopid);

bool insert_staff(const DbConnection& conn, const StaffRow& entry);

} // namespace pc
