#pragma once
// The small window operations several windows share: the save-file dialog, the error box of a
// failed statement, a pause that keeps the windows responsive, and the shapes of a window (rounded
// corners, layered translucency). They are window glue: only code in the handlers library can call
// them.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::ui {
class Window;
}

namespace pc {

class DbConnection;

// Asks for a file to save to and returns its full path as the file system spells it, or the empty
// text when the user cancels (callers then write nothing). Empty arguments take the defaults: the
// current directory, the title "保存文件", no file name and the filter
// "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*" (description and pattern pairs separated by "|"); a filter
// index of 0 counts as 1. The current directory is the same afterwards unless `keep_directory`.
// `owner` may be null. Texts are GBK; `initial_directory` is spelt as the file system spells it.
std::string show_save_dialog(ui::Window* owner, std::string_view initial_directory = {},
                             std::string_view title = {}, std::string_view initial_name = {},
                             std::string_view filter = {}, int filter_index = 1, bool keep_directory = false);

// Tells the user, in one error box, that a statement on the connection failed, with the server's
// error text (db_failure_text). Every action that runs statements calls it once when one fails, and
// then shows nothing as if the statement had found no rows.
void show_db_failure(const DbConnection& conn);
// The same for a failure text already read (db_execute_all's, say).
void show_db_failure(std::string_view failure_text);

// The units of pump_wait; any other number is itself the number of milliseconds per unit.
enum WaitUnit : int { wait_milliseconds = 0, wait_seconds = 1, wait_minutes = 2, wait_hours = 3 };

// Waits `amount` units while handling the calling thread's events, so on the user-interface thread
// any handler (even another press of the button that started the wait) can run before it returns.
// On a worker thread it is a plain sleep. Always true.
bool pump_wait(std::int32_t amount, int unit = wait_milliseconds);

// The width and height of the window's client area; false (both 0) for no window.
bool client_size(const ui::Window* window, int& width, int& height);

// Clips the window to its client area with rounded corners, each a quarter of an ellipse
// `corner_width` wide and `corner_height` high. The shape does not follow later resizes.
void set_corner_region(ui::Window* window, int corner_width = 50, int corner_height = 50);

// Which way toggle_layered_style turns a window.
enum class LayeredStyle { restore, layered };

// `layered`: saves the window's extended style in its property "transparent_tmp" and makes it layered
// and transparent to the mouse, dropping its other style bits. `restore`: gives back the saved style
// (none saved: no bits) and removes the property.
void toggle_layered_style(ui::Window* window, LayeredStyle style);

// toggle_layered_style with `style`, then the translucency: opacity alpha/255, and with a non-zero
// `colour_key` (0x00BBGGRR) the pixels of that colour fully transparent; alpha 0 with a colour key
// leaves the rest opaque.
void set_layered_alpha(ui::Window* window, int alpha, std::uint32_t colour_key = 0,
                       LayeredStyle style = LayeredStyle::layered);

} // namespace pc
