#include "core/login_state.h"

namespace pc {

// LoginState adds nothing but the connection to the account: a field added beside it would be missed
// by account_copy and clear_account.
static_assert(sizeof(LoginState) == sizeof(AccountRecord) + sizeof(DbConnection));

LoginState& login_state() {
    static LoginState state;
    return state;
}

} // namespace pc
