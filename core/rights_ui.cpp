/*
 * Shows the no-right message when a check fails, then returns the check's answer unchanged.
 */
#include "core/rights_ui.h"

#include "core/account_rights.h"
#include "runtime/message_box.h"

namespace pc {

bool allowed_or_told(bool allowed) {
    if (!allowed) {
        ui::show_message(no_right_text());
    }
    return allowed;
}

} // namespace pc
