// Qt's own parts of the windows (standard buttons, dialogs, the calendar) speak Chinese.
#include "runtime/message_box.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

using namespace pc;
using pc::test::WindowTest;

namespace {

class ChineseTextsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // An empty responder means show_message puts up a real QMessageBox, which the timer
        // callback below finds as the active modal widget.
        ui::set_message_responder({}); // the real box
    }
};

// The buttons of a box as the user reads them, mnemonic marks taken out.
QStringList button_texts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (QAbstractButton* b : buttons) {
        texts << b->text().remove(u'&');
    }
    // Sorting makes the comparison ignore the order the style lays the buttons out in, so each
    // expected list is written in sorted order.
    texts.sort();
    return texts;
}

} // namespace

TEST_F(ChineseTextsTest, MessageBoxButtons) {
    struct Case {
        ui::MessageButtons buttons;
        const char* press; // the button pressed, by its text
        QStringList texts;
        int answer;
    };
    // The press text is matched as a prefix, so "否" picks the button shown as "否(N)" once its '&'
    // is removed.
    const Case cases[] = {
        {ui::MessageButtons::ok, "确定", {QStringLiteral("确定")}, ui::answer_ok},
        {ui::MessageButtons::yes_no, "否", {QStringLiteral("否(N)"), QStringLiteral("是(Y)")}, ui::answer_no},
        {ui::MessageButtons::yes_no,
         "是",
         {QStringLiteral("否(N)"), QStringLiteral("是(Y)")},
         ui::answer_yes},
    };
    for (const Case& c : cases) {
        QStringList shown;
        // show_message blocks in the box's own event loop, so a zero-delay timer set beforehand
        // fires only once the box is up and modal.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = button_texts(box->buttons());
            for (QAbstractButton* b : box->buttons()) {
                if (b->text().remove(u'&').startsWith(QString::fromUtf8(c.press))) {
                    b->click();
                    return;
                }
            }
            // If no button text matches, the box is closed instead, so show_message still returns
            // and the loop cannot hang.
            box->close();
        });
        EXPECT_EQ(ui::show_message(gbk("确定删除吗？"), c.buttons, ui::MessageIcon::question), c.answer)
            << c.press;
        EXPECT_EQ(shown, c.texts) << c.press;
    }
}

TEST_F(ChineseTextsTest, CalendarNamesMonthsAndWeekdaysInChinese) {
    QCalendarWidget calendar;
    // Month 1 of 2024 is shown, so the month button must read "一月".
    calendar.setCurrentPage(2024, 1);
    calendar.show();
    // The month button has no public accessor and is found by Qt's internal object name.
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("一月"));
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
}

TEST_F(ChineseTextsTest, SaveDialogButtonsAndKinds) {
    // The kind column of the dialog's file list.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));

    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = button_texts(dialog->findChild<QDialogButtonBox*>()->buttons());
        // Rejecting the dialog is what makes ask_save_path return the empty string checked below.
        dialog->reject();
    });
    EXPECT_EQ(ui::ask_save_path(nullptr, {gbk("选择保存目录"), "/tmp", "", {}, 1}), "");
    EXPECT_EQ(shown, (QStringList{QStringLiteral("保存(S)"), QStringLiteral("取消")}));
}
