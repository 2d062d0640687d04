#include "runtime/save_dialog.h"

#include "runtime/qt_text.h"
#include "runtime/window.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace pc::ui {
namespace {

SaveDialogResponder& responder() {
    static SaveDialogResponder r;
    return r;
}

// Qt reads a filter's patterns from its last parentheses, separated by spaces; "*.*" means every
// file there as it does on the platform the filters were written for, where names need no dot.
QString qt_name_filter(const FileFilter& filter) {
    QStringList patterns = to_qt(filter.pattern).split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
        p = p.trimmed();
        if (p == QStringLiteral("*.*")) {
            p = QStringLiteral("*");
        }
    }
    return to_qt(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace

std::string ask_save_path(Window* owner, const SaveDialogRequest& request) {
    if (responder()) {
        return responder()(request);
    }
    QFileDialog dialog(owner == nullptr ? nullptr : owner->widget(), to_qt(request.title),
                       QFile::decodeName(QByteArray::fromStdString(request.directory)));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The descriptions carry their own "(*.txt)"; Qt's copy of the patterns would repeat it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(owner == nullptr ? Qt::ApplicationModal : Qt::WindowModal);
    QStringList filters;
    for (const FileFilter& f : request.filters) {
        filters << qt_name_filter(f);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        int index =
            request.filter_index >= 1 && request.filter_index <= filters.size() ? request.filter_index : 1;
        dialog.selectNameFilter(filters.at(index - 1));
    }
    dialog.selectFile(to_qt(request.file_name));
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen.first()).toStdString();
}

void set_save_dialog_responder(SaveDialogResponder r) {
    responder() = std::move(r);
}

} // namespace pc::ui
