/*
 * Resets the login state's fields and the merchant cache: init_globals at start and free_globals
 * at exit, where the main-account flag is left as it is.
 */
#include "core/globals.h"

#include "core/login_state.h"
#include "core/merchant_cache.h"

namespace pc {

LoginState& login_state() {
    static LoginState state;
    return state;
}

void init_globals() {
    LoginState& state = login_state();
    state.is_main_account = 0;
    state.provider_name.clear();
    state.sub_user.clear();
    state.nickname.clear();
    merchant_cache() = MerchantCache{};
}

void free_globals() {
    LoginState& state = login_state();
    state.provider_name.clear();
    state.sub_user.clear();
    state.nickname.clear();
    merchant_cache() = MerchantCache{};
}

} // namespace pc
