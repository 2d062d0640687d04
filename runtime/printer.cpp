/*
 * Prints text lines through a QPrinter: into the PDF file set by set_print_to_pdf, on the default
 * printer, or on a printer picked in the dialog. paint_lines puts one piece of text on each line
 * and starts a new page when one fills.
 */
#include "runtime/printer.h"

#include "runtime/console_font.h"
#include "runtime/qt_text.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace pc::ui {
namespace {

std::string& pdf_target() {
    static std::string path;
    return path;
}

void paint_lines(QPrinter& printer, const QStringList& lines) {
    QPainter painter(&printer);
    painter.setFont(printed_page_font());
    const QFontMetrics metrics = painter.fontMetrics();
    const int line_height = metrics.lineSpacing();
    const int bottom = painter.viewport().height();
    // y is the baseline, so the first line sits one ascent below the top. A new page starts when a
    // line's descent would pass the bottom of the viewport.
    int y = metrics.ascent();
    for (const QString& line : lines) {
        if (y + metrics.descent() > bottom) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += line_height;
    }
}

} // namespace

bool print_text_job(const std::string& document_name, const std::string& text) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(to_qt(document_name));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!pdf_target().empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf_target()));
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    }
    // CR LF is matched first, so it counts as one break: "a\r\nb" gives two lines, not three.
    paint_lines(printer, to_qt(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    return true;
}

void set_print_to_pdf(const std::string& path) {
    pdf_target() = path;
}

} // namespace pc::ui
