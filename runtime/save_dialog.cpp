#include "runtime/save_dialog.h"

#include "runtime/qt_text.h"
#include "runtime/window.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

namespace pc::ui {
namespace {

SaveDialogResponder& responder() {
    static SaveDialogResponder r;
    return r;
}

// Qt reads a filter's patterns from its last parentheses, separated by spaces. "*.*" means every
// file, dotless names included: that is what the filters' "所有文件" offers.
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

// A name holding a wildcard is a pattern, such as the offered "Excel表格(*.xls)", not a file anyone
// means to write.
bool is_pattern(const QString& file_name) {
    return file_name.contains(u'*') || file_name.contains(u'?');
}

// A pattern the user accepts as typed, or comes back to, keeps the dialog open with the name
// selected, ready to be typed over; every other name is taken as typed.
class SaveFileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && is_pattern(QFileInfo(chosen.first()).fileName())) {
            if (auto* name_box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name_box->setFocus();
                name_box->selectAll();
            }
            return;
        }
        QFileDialog::accept();
    }
};

// What the responder gave back, less a pattern: that is no file to write.
std::string checked_path(std::string path) {
    if (is_pattern(QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName())) {
        return {};
    }
    return path;
}

} // namespace

std::string ask_save_path(Window* owner, const SaveDialogRequest& request) {
    if (responder()) {
        return checked_path(responder()(request));
    }
    SaveFileDialog dialog(owner == nullptr ? nullptr : owner->widget(), to_qt(request.title),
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
    // SaveFileDialog accepts no pattern, so what it gives back is a name to write.
    QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : QFile::encodeName(chosen.first()).toStdString();
}

void set_save_dialog_responder(SaveDialogResponder r) {
    responder() = std::move(r);
}

} // namespace pc::ui
