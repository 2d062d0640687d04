#pragma once
// Deciding whether a login name and password belong to a main account or a sub-account.
#include "core/database.h"
#include "core/login_state.h"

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

enum class LoginKind { refused, main_account, sub_account };

struct LoginOutcome {
    LoginKind kind = LoginKind::refused;
    PermissionFlags flags; // of an accepted sub-account
};

// Checks the account on `conn` and writes what it reads into `state` (never its connection).
LoginOutcome check_login(const DbConnection& conn, LoginState& state, const std::string& name,
                         const std::string& password);

} // namespace pc
