#include "core/login_state.h"

namespace pc {

LoginState& login_state() {
    static LoginState state;
    return state;
}

} // namespace pc
