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
};

struct LoginState {
    DbConnection connection; // the login's connection until the main window has been set up
    int is_main_account = 0; // 1 main account, 0 sub-account
    std::string provider_name;
    // The accepted main account's login name: one provider may have several logins, and the own
    // password belongs to one of them.
    std::string login_user;
    std::string sub_user;
    std::string nickname;
    PermissionFlags flags; // of a sub-account; a main account's are not looked at
};

// The one LoginState of the process.
LoginState& login_state();

// Every field of the account but the login's connection: what a worker thread takes along, so that it
// never reads the one LoginState, which the user-interface thread owns and clears on logging out.
inline LoginState account_copy(const LoginState& state) {
    LoginState copy;
    copy.is_main_account = state.is_main_account;
    copy.provider_name = state.provider_name;
    copy.login_user = state.login_user;
    copy.sub_user = state.sub_user;
    copy.nickname = state.nickname;
    copy.flags = state.flags;
    return copy;
}

} // namespace pc
