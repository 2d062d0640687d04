#pragma once
// The child controls that a layered picture window draws itself (pictures, four-state buttons and
// text boxes), marked by numbered properties on the child, and the input they take over.
#include <QWidget>
#include <cstdint>
#include <string>

class QPainter;

namespace pc::ui {

// Numbered properties on a child control, 0 when absent.
std::int64_t child_property(const QWidget* child, const char* name);
bool child_has_property(const QWidget* child, const char* name);
void set_child_property(QWidget* child, const char* name, std::int64_t value);
std::int64_t remove_child_property(QWidget* child, const char* name);

// Who handles a child's input: its own handling, or the button or text-box procedure first.
inline constexpr int child_proc_own = 1;
inline constexpr int child_proc_button = 2;
inline constexpr int child_proc_text_box = 3;
int child_procedure(const QWidget* child);
// Any number but the button's and the text box's gives the child its own handling back.
void set_child_procedure(QWidget* child, int procedure);

// Draws a marked child into the window's composition.
void draw_child(QWidget* window, QWidget* child, QPainter& surface);
// The button's picture for a state, its normal picture standing in for a missing one.
std::uint32_t state_image(const QWidget* child, std::int64_t state);
// The control's text (GBK).
std::string window_text(const QWidget* control);
// The caret line of the focused text box over the window's picture; nothing for no text box.
void draw_caret(QWidget* window, QWidget* text_box, QPainter& surface);

// The drawing layer's font families and line heights from Qt; done once.
void install_qt_graphics_layer();

} // namespace pc::ui
