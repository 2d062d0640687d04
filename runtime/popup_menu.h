#pragma once
// Pop-up menus at the mouse. Tests choose an item through the responder seam.
#include <functional>
#include <string>
#include <vector>

namespace pc::ui {

struct MenuItem {
    std::string caption; // GBK
    std::function<void()> action;
};

// Shows the menu at the mouse and runs the chosen item's action, if any.
void popup_menu(const std::vector<MenuItem>& items);

// Sees the captions and returns the index chosen, -1 for none. Empty restores the real menu.
using MenuResponder = std::function<int(const std::vector<std::string>& captions)>;
void set_menu_responder(MenuResponder responder);

} // namespace pc::ui
