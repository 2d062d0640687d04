// Every text a form gives a label, button or check box is drawn whole inside its control, measured
// with the control's own font as the program sets it up, and lies over no other control; the list
// columns that show shop ids hold a full 16-character id; a month calendar shows all its rows.
#include "runtime/list_view.h"
#include "runtime/picker_controls.h"
#include "runtime/window.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTreeView>

using namespace pc;
using pc::test::WindowTest;

namespace {

// Where a plain-text label's ink falls, in the label's coordinates: the text drawn as the label
// draws it (its font, alignment and wrapping, in its contents rectangle) but without the clip, on
// a canvas larger than the label. A pixel counts as ink from a quarter covered.
QRect label_ink(const QLabel* label) {
    const QRect box = label->contentsRect();
    int flags = static_cast<int>(QStyle::visualAlignment(label->layoutDirection(), label->alignment())) |
                Qt::TextDontClip | Qt::TextShowMnemonic;
    if (label->wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    const int spare = 4 * label->fontMetrics().height();
    QImage canvas(label->size() + QSize(2 * spare, 2 * spare), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        painter.drawText(box.translated(spare, spare), flags, label->text());
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) >= 64) {
                ink |= QRect(x - spare, y - spare, 1, 1);
            }
        }
    }
    return ink;
}

bool is_rich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString describe(const QWidget* control) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        text = button->text();
    }
    return control->objectName() + (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text));
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class FormsFitTest : public WindowTest {
  protected:
    std::vector<std::string> faults;

    void fault(const QWidget* form, const QString& what) {
        faults.push_back((form->objectName() + u'/' + what).toStdString());
    }

    // The part of the form a control's text or content takes, in its parent's coordinates; empty
    // for controls that show nothing of their own (containers, empty labels, pictures).
    static QRect content_area(const QWidget* control) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) {
                return {};
            }
            return is_rich(label) ? label->geometry() : label_ink(label).translated(label->pos());
        }
        // A check box or radio button draws its mark and its text, nothing else.
        const bool check = qobject_cast<const QCheckBox*>(control) != nullptr;
        if (check || qobject_cast<const QRadioButton*>(control) != nullptr) {
            const auto* button = qobject_cast<const QAbstractButton*>(control);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect drawn = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, button);
            return drawn.translated(button->pos());
        }
        if (qobject_cast<const QAbstractButton*>(control) != nullptr ||
            qobject_cast<const QLineEdit*>(control) != nullptr ||
            qobject_cast<const QComboBox*>(control) != nullptr ||
            qobject_cast<const QAbstractItemView*>(control) != nullptr) {
            return control->geometry();
        }
        return {};
    }

    // A label's text is cut where its ink leaves the label: the label clips it. Rich texts are
    // measured by the size their layout asks for.
    void check_label(const QWidget* form, const QLabel* label) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) {
            return;
        }
        if (is_rich(label)) {
            const QSize needs = label->sizeHint();
            if (needs.width() > label->width() || needs.height() > label->height()) {
                fault(form, describe(label) + QStringLiteral(": needs %1x%2, has %3x%4")
                                                  .arg(needs.width())
                                                  .arg(needs.height())
                                                  .arg(label->width())
                                                  .arg(label->height()));
            }
            return;
        }
        const QRect ink = label_ink(label);
        if (!label->contentsRect().contains(ink)) {
            fault(form, describe(label) + QStringLiteral(": ink at %1 in %2x%3")
                                              .arg(describe(ink))
                                              .arg(label->width())
                                              .arg(label->height()));
        }
    }

    // A button draws its text inside the contents rectangle its style (style sheet included) gives
    // it; the text's full advance and line height must fit there.
    void check_button(const QWidget* form, const QAbstractButton* button) {
        if (button->text().isEmpty()) {
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(button) != nullptr) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
            contents = QStyle::SE_RadioButtonContents;
        }
        const QRect room = button->style()->subElementRect(contents, &option, button);
        QSize needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        if (!button->icon().isNull()) {
            needs.rwidth() += button->iconSize().width() + 4;
        }
        if (needs.width() > room.width() || needs.height() > room.height()) {
            fault(form, describe(button) + QStringLiteral(": needs %1x%2, has %3x%4")
                                               .arg(needs.width())
                                               .arg(needs.height())
                                               .arg(room.width())
                                               .arg(room.height()));
        }
    }

    // No text lies under or over another control of the same parent.
    void check_overlaps(const QWidget* form, const QWidget* parent) {
        QList<const QWidget*> shown;
        for (const QObject* child : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (w != nullptr && !w->isWindow() && w->isVisibleTo(form)) {
                shown << w;
            }
        }
        for (int i = 0; i < shown.size(); ++i) {
            const QRect a = content_area(shown[i]);
            for (int j = i + 1; j < shown.size() && !a.isEmpty(); ++j) {
                const QRect b = content_area(shown[j]);
                if (!b.isEmpty() && a.intersects(b) &&
                    (qobject_cast<const QLabel*>(shown[i]) != nullptr ||
                     qobject_cast<const QLabel*>(shown[j]) != nullptr)) {
                    fault(form, QStringLiteral("%1 at %2 overlaps %3 at %4")
                                    .arg(describe(shown[i]), describe(a), describe(shown[j]), describe(b)));
                }
            }
        }
    }

    // A month calendar shows its weekday row and six weeks inside its window, each row as tall as
    // its text, and no other control of the window lies over the weekday names.
    void check_calendar(const QWidget* form, const QCalendarWidget* calendar) {
        const auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        if (view == nullptr) {
            return;
        }
        const int text_height = QFontMetrics(view->font()).height();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QRect shown(view->viewport()->mapTo(form, QPoint(0, view->rowViewportPosition(row))),
                              QSize(view->viewport()->width(), view->rowHeight(row)));
            if (!form->rect().contains(shown) || shown.height() < text_height) {
                fault(form, QStringLiteral("%1 row %2 at %3 (text %4 high) in %5x%6")
                                .arg(calendar->objectName())
                                .arg(row)
                                .arg(describe(shown))
                                .arg(text_height)
                                .arg(form->width())
                                .arg(form->height()));
            }
            if (row != 0) {
                continue;
            }
            for (const QObject* child : calendar->parentWidget()->children()) {
                const auto* other = qobject_cast<const QAbstractButton*>(child);
                if (other != nullptr && other->isVisibleTo(form) &&
                    QRect(other->mapTo(form, QPoint(0, 0)), other->size()).intersects(shown)) {
                    fault(form, QStringLiteral("%1 lies over the weekday names of %2")
                                    .arg(describe(other), calendar->objectName()));
                }
            }
        }
    }

    // A header title and the cells of a shop-id column are cut when wider than the section less the
    // margins the style keeps on either side. Columns narrower than 20 are kept hidden on purpose.
    void check_list(const QWidget* form, const QTreeView* view) {
        const ui::TextRowsModel* model = ui::list_model(const_cast<QTreeView*>(view));
        if (model == nullptr) {
            return;
        }
        const int cell_margin =
            2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const int header_margin =
            2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view->header());
        const QFontMetrics cells(view->font());
        const QFontMetrics titles(view->header()->font());
        static const QStringList shop_id_titles{QStringLiteral("门店编号"), QStringLiteral("商户ID"),
                                                QStringLiteral("商户编号")};
        const int id_width = cells.horizontalAdvance(QStringLiteral("DEMO000000000001")) + cell_margin;
        for (int c = 0; c < model->columnCount(); ++c) {
            const int width = view->columnWidth(c);
            if (width < 20) {
                continue;
            }
            const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const QString column = view->objectName() + u'[' + title + u']';
            const int title_width = titles.horizontalAdvance(title) + header_margin;
            if (title_width > width) {
                fault(form,
                      QStringLiteral("%1 title needs %2, has %3").arg(column).arg(title_width).arg(width));
            }
            if (shop_id_titles.contains(title) && id_width > width) {
                fault(form, QStringLiteral("%1 a 16-character shop id needs %2, has %3")
                                .arg(column)
                                .arg(id_width)
                                .arg(width));
            }
        }
    }
};

} // namespace

TEST_F(FormsFitTest, EveryTextFitsItsControl) {
    const QStringList forms = QDir(QStringLiteral(":/forms")).entryList({QStringLiteral("*.ui")});
    ASSERT_GT(forms.size(), 20);
    for (const QString& name : forms) {
        ui::Window* window = ui::Window::load(QFileInfo(name).completeBaseName().toStdString());
        ASSERT_NE(window, nullptr) << name.toStdString();
        QWidget* form = window->widget();
        // A month calendar gets its title and row heights when its popup is set up.
        for (const QCalendarWidget* calendar : form->findChildren<QCalendarWidget*>()) {
            ui::prepare_calendar(*window, calendar->objectName().toUtf8().constData());
        }
        form->show(); // style sheets and fonts take effect
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const QLabel* label : form->findChildren<QLabel*>()) {
            check_label(form, label);
        }
        for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            // The calendar's own buttons are laid out by the calendar.
            if (button->parent() == nullptr || !button->parent()->inherits("QCalendarWidget")) {
                check_button(form, button);
            }
        }
        for (const QTreeView* view : form->findChildren<QTreeView*>()) {
            check_list(form, view);
        }
        for (const QCalendarWidget* calendar : form->findChildren<QCalendarWidget*>()) {
            check_calendar(form, calendar);
        }
        check_overlaps(form, form);
        for (const QWidget* container : form->findChildren<QWidget*>()) {
            if (container->metaObject() == &QWidget::staticMetaObject) {
                check_overlaps(form, container); // tab pages and plain panels
            }
        }
        window->close();
    }
    std::string report;
    for (const std::string& f : faults) {
        report += f + "\n";
    }
    EXPECT_TRUE(faults.empty()) << report;
}
