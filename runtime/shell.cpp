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

} // namespace

std::string run_directory() {
    return QCoreApplication::applicationDirPath().toStdString();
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
