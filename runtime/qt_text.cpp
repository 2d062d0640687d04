/*
 * Converts between GBK byte strings and Qt strings by way of UTF-8.
 */
#include "runtime/qt_text.h"

#include "core/gbk_text.h"

namespace pc::ui {

QString to_qt(std::string_view gbk_text) {
    return QString::fromStdString(gbk_to_utf8(gbk_text));
}

std::string from_qt(const QString& text) {
    return utf8_to_gbk(text.toStdString());
}

} // namespace pc::ui
