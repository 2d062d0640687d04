#pragma once
// Check boxes in the first column of a report list view. The boxes belong to the rows: clearing or
// refilling the list leaves every new row unchecked. Only the user's change of a box raises the check
// event; setting a box from code does not.
#include <functional>

namespace pc::ui {

class Window;

using CheckHandler = std::function<void(int row, bool checked)>;

// Sets the box of a row (from 0) without raising the check event.
void list_view_set_check(Window& window, const char* name, int row, bool checked);
// Whether the row's box is checked; false for a row that does not exist.
bool list_view_is_checked(const Window& window, const char* name, int row);
// Runs `handler` after the user has changed a row's box, with the box's new state.
void on_list_check_changed(Window& window, const char* name, CheckHandler handler);
// Changes the row's box as a click on it would, raising the check event: for tests.
void list_view_toggle_check(Window& window, const char* name, int row);

} // namespace pc::ui
