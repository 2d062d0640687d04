#include "runtime/app.h"

#include "runtime/console_font.h"
#include "runtime/page_run.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

namespace pc::ui {
namespace {

// The few texts of Qt's file dialogs that Qt's own Chinese catalogue leaves out: the kind column of
// folders and drives. Asked only for those, it answers nothing for every other text.
class MissingChineseTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        if (qstrcmp(source, "Folder") == 0) {
            return QStringLiteral("文件夹");
        }
        if (qstrcmp(source, "Drive") == 0) {
            return QStringLiteral("驱动器");
        }
        if (qstrcmp(source, "Unknown") == 0) {
            return QStringLiteral("未知");
        }
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

int run_program(int argc, char** argv, const std::function<void()>& start) {
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    use_chinese_texts();
    // Started from inside the loop, so that windows opened modally by `start` nest in it.
    QTimer::singleShot(0, &app, start);
    const int code = QApplication::exec();
    // No worker outlives the loop: a run still going on finishes without its windows.
    end_page_runs();
    return code;
}

bool use_chinese_texts() {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);

    // The first Chinese face installed wins. The point size stays the platform's, so the user's
    // scaling still applies. Widgets only: printed pages take their font from printed_page_font.
    QFont font = QApplication::font();
    font.setFamilies(console_chinese_families());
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
    QCoreApplication::installTranslator(new MissingChineseTexts(QCoreApplication::instance()));
    translator = loaded;
    return true;
}

void process_events() {
    QCoreApplication::processEvents();
}

} // namespace pc::ui
