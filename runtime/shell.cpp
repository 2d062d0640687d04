#include "runtime/shell.h"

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

void open_url(const std::string& url) {
    if (opener()) {
        opener()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url)));
}

void set_url_opener(UrlOpener o) {
    opener() = std::move(o);
}

} // namespace pc::ui
