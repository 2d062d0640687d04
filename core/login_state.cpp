#include "core/login_state.h"

namespace pc {

// LoginState adds nothing but the connection to the account: a field added beside it would be missed
// by account_copy and clear_account.
static_assert(sizeof(LoginState) == sizeof(AccountRecord) + sizeof(DbConnection));

std::string account_row_mark(const std::string& stored_passwd) {
    // A digest, so that the state never holds a sub-account's password: MD5 of "<length>:<password>".
    return md5_hex(std::to_string(stored_passwd.size()) + ":" + stored_passwd);
}

LoginState& login_state() {
    static LoginState state;
    return state;
}

} // namespace pc
