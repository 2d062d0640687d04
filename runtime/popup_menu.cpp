/*
 * Shows a pop-up menu of captions at the mouse, or hands the captions to the responder when one is
 * set, then runs the chosen item's action.
 */
#include "runtime/popup_menu.h"

#include "runtime/qt_text.h"

#include <QCursor>
#include <QMenu>

namespace pc::ui {
namespace {

MenuResponder& responder() {
    static MenuResponder r;
    return r;
}

} // namespace

void popup_menu(const std::vector<MenuItem>& items) {
    int chosen = -1;
    if (responder()) {
        std::vector<std::string> captions;
        for (const auto& item : items) {
            captions.push_back(item.caption);
        }
        chosen = responder()(captions);
    } else {
        QMenu menu;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The item's index rides in the action's data, so the chosen action maps back to its
            // item. A dismissed menu returns no action, and chosen stays -1.
            menu.addAction(to_qt(items[i].caption))->setData(static_cast<int>(i));
        }
        if (QAction* action = menu.exec(QCursor::pos())) {
            chosen = action->data().toInt();
        }
    }
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < items.size() &&
        items[static_cast<std::size_t>(chosen)].action) {
        items[static_cast<std::size_t>(chosen)].action();
    }
}

void set_menu_responder(MenuResponder r) {
    responder() = std::move(r);
}

} // namespace pc::ui
