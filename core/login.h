#pragma once
// Deciding whether a login name and password belong to a main account or a sub-account.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>

namespace pc {

enum class LoginKind { refused, main_account, sub_account };

struct LoginOutcome {
    LoginKind kind = LoginKind::refused;
    PermissionFlags flags; // of an accepted sub-account
    // Why a login whose name and password were right is refused anyway (GBK); empty for the
    // ordinary refusal of a wrong name or password.
    std::string refusal;
    // A lookup failed: nothing is known of the account, and `refusal` holds db_failure_text.
    bool failed = false;
};

// The sub-account row of a login name, read by the name alone: the password never goes into a
// statement; it is compared here, byte for byte.
std::string sub_account_login_statement(const DbConnection& conn, const std::string& name);

// The provider names that the server's comparison takes for `provider_name` (letter case and trailing
// blanks ignored) while their bytes differ, from the providers' accounts and from the rows filed under
// a provider (sub-accounts, merchants, channel configurations): one of each table at most, and only
// the name column, never a password.
std::string provider_twins_statement(const DbConnection& conn, const std::string& provider_name);

// Whether another provider's name equals `provider_name` under the server's comparison while its
// bytes differ: every `cj_name = ...` of the console would then reach that provider's rows too. None
// when the lookup fails.
std::optional<bool> provider_name_shared(const DbConnection& conn, const std::string& provider_name);

// The refusal shown when provider_name_shared holds.
std::string provider_name_shared_text();

// True when the texts hold the same bytes; the time taken depends on the length only, not on where
// the texts first differ.
bool same_secret(const std::string& typed, const std::string& stored);

// The five permission flags of the current row of a sub-account lookup.
PermissionFlags permission_flags_of(const RecordSet& rs);

// Checks the account on `conn` and writes what it reads into `state` (never its connection); an
// accepted sub-account's flags go into `state` as well. An account whose provider name another
// provider shares under the server's comparison is refused, with the reason in `refusal`.
LoginOutcome check_login(const DbConnection& conn, LoginState& state, const std::string& name,
                         const std::string& password);

} // namespace pc
