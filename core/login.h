#pragma once
// Deciding whether a login name and password belong to a main account or a sub-account.
#include "core/database.h"
#include "core/login_state.h"

#include <string>

namespace pc {

enum class LoginKind { refused, main_account, sub_account };

struct LoginOutcome {
    LoginKind kind = LoginKind::refused;
    PermissionFlags flags; // of an accepted sub-account
};

// The sub-account row of a login name, read by the name alone: the password never goes into a
// statement; it is compared here, byte for byte.
std::string sub_account_login_statement(const DbConnection& conn, const std::string& name);

// True when the texts hold the same bytes; the time taken depends on the length only, not on where
// the texts first differ.
bool same_secret(const std::string& typed, const std::string& stored);

// Checks the account on `conn` and writes what it reads into `state` (never its connection); an
// accepted sub-account's flags go into `state` as well.
LoginOutcome check_login(const DbConnection& conn, LoginState& state, const std::string& name,
                         const std::string& password);

} // namespace pc
