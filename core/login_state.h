#pragma once
// Who is logged in, as the login left it.
#include "core/database.h"

#include <string>

namespace pc {

struct LoginState {
    DbConnection connection; // the login's connection until the main window has been set up
    int is_main_account = 0; // 1 main account, 0 sub-account
    std::string provider_name;
    std::string sub_user;
    std::string nickname;
};

// The one LoginState of the process.
LoginState& login_state();

} // namespace pc
