/*
 * Implements the shared window operations on top of the runtime's window, dialog, message,
 * property and layered-window calls. show_save_dialog reads the current directory before the
 * dialog and puts it back afterwards. pump_wait turns its unit into milliseconds through
 * milliseconds_per. toggle_layered_style keeps a window's previous extended style in a window
 * property from its layered call until its restore call, and set_layered_alpha runs it before
 * setting the translucency.
 */
#include "console/dialogs.h"

#include "core/database.h"
#include "core/file_filter.h"
#include "core/gbk_text.h"
#include "runtime/event_wait.h"
#include "runtime/layered_window.h"
#include "runtime/message_box.h"
#include "runtime/save_dialog.h"
#include "runtime/window.h"
#include "runtime/window_property.h"
#include "runtime/window_shape.h"

#include <filesystem>
#include <system_error>

namespace pc {
namespace {

// The layered call writes the saved style under this name and the restore call reads and removes
// it, so both sides must use the same text.
constexpr const char* saved_style_property = "transparent_tmp";

// Milliseconds in one unit. A number outside the four WaitUnit values is returned unchanged, so
// pump_wait(4, 250) waits 4 × 250 = 1000 ms.
std::int64_t milliseconds_per(int unit) {
    switch (unit) {
    case wait_milliseconds:
        return 1;
    case wait_seconds:
        return 1000;
    case wait_minutes:
        return 60000;
    case wait_hours:
        return 3600000;
    default:
        return unit;
    }
}

} // namespace

void show_db_failure(const DbConnection& conn) {
    show_db_failure(db_failure_text(conn));
}

void show_db_failure(std::string_view failure_text) {
    ui::show_message(failure_text, ui::MessageButtons::ok, ui::MessageIcon::error);
}

std::string show_save_dialog(ui::Window* owner, std::string_view initial_directory, std::string_view title,
                             std::string_view initial_name, std::string_view filter, int filter_index,
                             bool keep_directory) {
    std::error_code error;
    // If the current directory cannot be read, `error` is set and `remembered` stays empty, which
    // later skips the restore.
    const std::filesystem::path remembered = std::filesystem::current_path(error);
    ui::SaveDialogRequest request;
    request.title = title.empty() ? gbk("保存文件") : std::string(title);
    request.directory = initial_directory.empty() ? remembered.string() : std::string(initial_directory);
    request.file_name = std::string(initial_name);
    request.filters = split_file_filter(
        filter.empty() ? std::string_view(gbk("TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*")) : filter);
    request.filter_index = filter_index == 0 ? 1 : filter_index;
    std::string chosen = ui::ask_save_path(owner, request);
    // The dialog may move the current directory to where the user went; relative paths elsewhere in
    // the program must not follow it. An unreadable current directory cannot be given back.
    if (!keep_directory && !remembered.empty()) {
        std::filesystem::current_path(remembered, error);
    }
    return chosen;
}

bool pump_wait(std::int32_t amount, int unit) {
    // The amount is widened to 64 bits before multiplying because 1000 hours is 3,600,000,000 ms,
    // which does not fit in 32 bits.
    ui::wait_handling_events(static_cast<std::int64_t>(amount) * milliseconds_per(unit));
    return true;
}

bool client_size(const ui::Window* window, int& width, int& height) {
    if (window == nullptr) {
        width = 0;
        height = 0;
        return false;
    }
    ui::ClientSize size = ui::client_size(*window);
    width = size.width;
    height = size.height;
    return true;
}

void set_corner_region(ui::Window* window, int corner_width, int corner_height) {
    int width = 0;
    int height = 0;
    // With a null window, client_size returns false and nothing is clipped.
    if (!client_size(window, width, height)) {
        return;
    }
    ui::set_round_rect_region(*window, width, height, corner_width, corner_height);
}

void toggle_layered_style(ui::Window* window, LayeredStyle style) {
    if (window == nullptr) {
        return;
    }
    if (style == LayeredStyle::layered) {
        // The stored style is overwritten on each layered call, so restore gives back the style
        // from the most recent layered call.
        ui::window_set_property(*window, saved_style_property, ui::extended_style(*window));
        ui::set_extended_style(*window, ui::ex_style_layered | ui::ex_style_transparent);
    } else {
        // The removed property's value is the saved style; when none was saved it is 0, so restore
        // clears all extended style bits.
        auto saved = static_cast<std::uint32_t>(ui::window_remove_property(*window, saved_style_property));
        ui::set_extended_style(*window, saved);
    }
}

void set_layered_alpha(ui::Window* window, int alpha, std::uint32_t colour_key, LayeredStyle style) {
    if (window == nullptr) {
        return;
    }
    toggle_layered_style(window, style);
    // Only the low byte of alpha counts (256 acts as 0). With no colour key, alpha alone is used.
    // With a key and alpha byte 0, the key alone is used and the rest stays opaque. Otherwise both
    // are used.
    std::uint32_t flags = ui::layered_use_colour_key | ui::layered_use_alpha;
    if (colour_key == 0) {
        flags = ui::layered_use_alpha;
    } else if ((alpha & 0xFF) == 0) {
        flags = ui::layered_use_colour_key;
    }
    ui::set_layered_attributes(*window, colour_key, static_cast<std::uint8_t>(alpha & 0xFF), flags);
}

} // namespace pc
