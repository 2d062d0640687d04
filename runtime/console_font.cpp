/*
 * Picks the fonts the console prints with: a fixed list of Simplified Chinese faces in order of
 * preference, and a page font that starts from the application font and falls back through that
 * list. A face counts as covering Chinese when Qt lists any CJK writing system for it, Japanese
 * and Korean included.
 */
#include "runtime/console_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace pc::ui {
namespace {

bool draws_chinese(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    for (const QFontDatabase::WritingSystem system :
         {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese, QFontDatabase::Japanese,
          QFontDatabase::Korean}) {
        if (systems.contains(system)) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList console_chinese_families() {
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")};
}

QFont printed_page_font() {
    // The application's own font, not the one set for widgets: the platform's face and size.
    QFont font = QApplication::font();
    QStringList families = console_chinese_families();
    const QString general = QFontInfo(font).family();
    // A general face that covers CJK stays out of the list, so the Chinese faces come first for
    // every character.
    if (!draws_chinese(general)) {
        families.prepend(general);
    }
    font.setFamilies(families);
    return font;
}

} // namespace pc::ui
