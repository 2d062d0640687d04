#pragma once
// The one place where GBK texts meet Qt's strings.
#include <QString>
#include <string>
#include <string_view>

namespace pc::ui {

QString to_qt(std::string_view gbk_text);
// A character GBK cannot hold becomes "?".
std::string from_qt(const QString& text);

} // namespace pc::ui
