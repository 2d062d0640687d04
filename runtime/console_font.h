#pragma once
// The faces the console draws in: the Simplified Chinese face of its windows, and the same face for
// what it prints, whatever face the machine would pick for Chinese by itself (on many systems a
// Japanese one).
#include <QFont>
#include <QStringList>

namespace pc::ui {

// The Simplified Chinese faces, best first: the first one installed draws every Chinese character.
QStringList console_chinese_families();

// The font of printed pages, at the platform's size. Chinese is drawn in the console's Chinese face.
// Letters and digits stay in the platform's general face when that face holds no Chinese: a CJK
// face shapes a digit after a letter ("A1") into a variant glyph that a PDF's text layer cannot name,
// so a printed PDF would lose it when searched or copied.
QFont printed_page_font();

} // namespace pc::ui
