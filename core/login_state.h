#pragma once
// Who is logged in, as the login left it.
#include "core/database.h"

#include <string>

namespace pc {

// The five page permissions of a sub-account; 0 closes the page.
struct PermissionFlags {
    int is_zhangdan = 0; // bills
    int is_shanghu = 0;  // merchants
    int is_liushui = 0;  // flow statistics
    int is_peizhi = 0;   // channel configuration
    int is_quanma = 0;   // coupon statistics

    bool operator==(const PermissionFlags&) const = default;
};

// Who is logged in: every field of the login but its connection. It is copied and reset as a whole,
// so a field added here goes with every copy a worker takes and is emptied by every clean-up.
struct AccountRecord {
    int is_main_account = 0; // 1 main account, 0 sub-account
    std::string provider_name;
    // The accepted main account's login name: one provider may have several logins, and the own
    // password belongs to one of them.
    std::string login_user;
    std::string sub_user;
    std::string nickname;
    PermissionFlags flags; // of a sub-account; a main account's are not looked at
    // What told the account's row apart at the login (account_row_mark of its stored password): a row
    // of the same names whose password no longer matches it is another account, its password changed
    // elsewhere or re-created under the name with another one. An edit that keeps the password (the
    // sub-account window rewrites `time` and the rights) leaves it standing. Never the password.
    std::string row_mark;

    bool operator==(const AccountRecord&) const = default;
};

// The account and the login's connection, which it holds until the main window has been set up. The
// connection is its only field of its own: anything else about the account belongs in AccountRecord.
struct LoginState : AccountRecord {
    DbConnection connection;
};

// A digest of the stored password as stored (a main account's MD5 digest, a sub-account's plain
// password): what identifies an account's row beyond its names.
std::string account_row_mark(const std::string& stored_passwd);

// The one LoginState of the process.
LoginState& login_state();

// The account without the login's connection: what a worker thread takes along, so that it never
// reads the one LoginState, which the user-interface thread owns and clears on logging out.
inline LoginState account_copy(const LoginState& state) {
    LoginState copy;
    static_cast<AccountRecord&>(copy) = state;
    return copy;
}

// Empties the account; the connection stays as it is.
inline void clear_account(LoginState& state) {
    static_cast<AccountRecord&>(state) = AccountRecord{};
}

} // namespace pc
