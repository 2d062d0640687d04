#pragma once
// Staff logins of a merchant: the staff-number check, the insert and the message with the new
// credentials.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>

namespace pc {

// A row of zqv_shop_sub_member as the staff window writes it.
struct StaffRow {
    std::string workid; // staff number as typed
    std::string name;
    std::string password; // as typed; only its digest is stored
    std::string shopid;
    std::string shopname;
};

// The merchant's staff rows with this number, as the server compares texts (letter case and trailing
// blanks ignored): only the number is fetched.
std::string staff_number_statement(const DbConnection& conn, const std::string& shopid,
                                   const std::string& workid);

// The staff insert (the digest of the password, never the password itself), written only while the
// shop id is one of the account's merchants, its names byte for byte (role_filter_exact): the values
// are selected from the account's member row, so a merchant that has left the account since it was
// chosen (gone to a provider named like it but for letter case or trailing blanks, say) gets none.
std::string staff_insert_statement(const DbConnection& conn, const LoginState& state, const StaffRow& entry);

// The message naming the first empty box (number, name, password, in the window's order); none when
// all three are filled.
std::optional<std::string> first_missing_staff_field(const StaffRow& entry);

// The MD5 digest stored for a typed password: 32 lower-case hexadecimal characters.
std::string staff_password_digest(const std::string& password);

// The message that shows the new credentials once.
std::string staff_credentials_text(const std::string& workid, const std::string& name,
                                   const std::string& password);

// True when a staff row of the merchant holds the number in the server's comparison (so "101 " is
// taken by 101, and "007" is not by 7); none when the lookup fails.
std::optional<bool> staff_number_taken(const DbConnection& conn, const std::string& shopid,
                                       const std::string& workid);

enum class StaffInsert {
    added,
    not_own, // the shop id is not (or no longer) one of the account's merchants: nothing written
    failed,
};

StaffInsert insert_staff(const DbConnection& conn, const LoginState& state, const StaffRow& entry);

} // namespace pc
