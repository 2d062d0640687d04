#pragma once
// The merchant chosen on the merchants page, on which the reset, the delete and the staff logins act.
#include <string>

namespace pc {

struct SelectedMerchant {
    std::string selected_shopname; // the empty text: no merchant chosen
    std::string selected_shopid;
};

// The one SelectedMerchant of the process: empty at start, replaced by every choice, never cleared.
SelectedMerchant& selected_merchant();

} // namespace pc
