#include "runtime/shell.h"

#include "core/gbk_text.h"
#include "runtime/message_box.h"
#include "runtime/qt_text.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace pc::ui {
namespace {

UrlOpener& opener() {
    static UrlOpener o;
    return o;
}

std::string& run_directory_override() {
    static std::string folder;
    return folder;
}

} // namespace

std::string run_directory() {
    if (!run_directory_override().empty()) {
        return run_directory_override();
    }
    return QCoreApplication::applicationDirPath().toStdString();
}

void set_run_directory(const std::string& folder) {
    run_directory_override() = folder;
}

bool open_url(const std::string& url) {
    // Qt answers false when it finds no browser to start or cannot start the one it found; it
    // would only write a line on the terminal, which the user of a desktop program never sees.
    const bool opened =
        opener() ? opener()(url) : QDesktopServices::openUrl(QUrl(to_qt(url), QUrl::TolerantMode));
    if (!opened) {
        show_message(gbk("无法打开浏览器，请复制以下地址到浏览器中打开：\n") + url);
    }
    return opened;
}

void set_url_opener(UrlOpener o) {
    opener() = std::move(o);
}

} // namespace pc::ui
