#include "runtime/app.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

namespace pc::ui {

int run_program(int argc, char** argv, const std::function<void()>& start) {
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    use_chinese_texts();
    // Started from inside the loop, so that windows opened modally by `start` nest in it.
    QTimer::singleShot(0, &app, start);
    return QApplication::exec();
}

bool use_chinese_texts() {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);

    // Every face named here draws Chinese; the first one installed wins. The point size stays the
    // platform's, so the user's scaling still applies. Widgets only: pages painted for the printer
    // keep the default face, whose digits and letters PDF readers map back to text reliably.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
    QApplication::setFont(font, "QWidget");

    // "qt" is the catalogue that pulls in the ones of each Qt module (qtbase holds the buttons and
    // dialogs). It lives as long as the application and is installed once.
    static QTranslator* translator = nullptr;
    if (translator != nullptr) {
        return true;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!loaded->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder) &&
        !loaded->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

void process_events() {
    QCoreApplication::processEvents();
}

} // namespace pc::ui
