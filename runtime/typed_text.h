#pragma once
// Whether what the user typed into a box can be stored: the database and the files speak GBK, and a
// character GBK cannot hold (an emoji, say) would otherwise be stored as "?", so that any such
// character would later match it.
#include <initializer_list>
#include <utility>

namespace pc::ui {

class Window;

// True when every character of the box's text has a GBK form that reads back as the same character;
// true for a control that is not a text box.
bool typed_text_fits_gbk(const Window& window, const char* name);

// A box and the caption the user knows it by (UTF-8), as in {"编辑框1", "员工编号"}.
using NamedBox = std::pair<const char*, const char*>;

// Checks the boxes in order; at the first whose text GBK cannot hold, tells the user which box,
// gives it the focus and returns false.
bool typed_texts_fit_gbk_or_told(Window& window, std::initializer_list<NamedBox> boxes);

} // namespace pc::ui
