/*
 * Holds the process's one chosen merchant as a function-local static.
 */
#include "admin/selected_merchant.h"

namespace pc {

SelectedMerchant& selected_merchant() {
    static SelectedMerchant merchant;
    return merchant;
}

} // namespace pc
