// The save dialog never hands back the offered pattern as a file name.
#include "../unit/temp_folder.h"
#include "app/console_windows.h"
#include "form/BillsPage.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

using namespace pc;
using pc::test::WindowTest;
namespace fs = std::filesystem;

namespace {

class SavePatternTest : public WindowTest {
  protected:
    // Clears any responder a case installed before the base fixture tears down, so the next test
    // starts with none.
    void TearDown() override {
        ui::set_save_dialog_responder({});
        WindowTest::TearDown();
    }

    // Clicks every button in the dialog's first button box whose role is AcceptRole, the way a
    // user would press Save.
    static void press_save(QFileDialog* dialog) {
        auto* box = dialog->findChild<QDialogButtonBox*>();
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                b->click();
            }
        }
    }
};

} // namespace

// With no responder installed, the real QFileDialog opens. The offered pattern sits in the name
// box; pressing Save on it must leave the dialog open with the pattern selected, and only the
// typed name is returned.
TEST_F(SavePatternTest, RealDialogStaysOpenOnTheOfferedPatternAndTakesATypedName) {
    pc::testing::TempFolder folder;
    bool open_after_pattern = false;
    QString selected_after_pattern;
    // A zero-delay timer runs once the modal dialog's event loop is spinning, so the dialog is
    // then the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name_box, nullptr);
        EXPECT_EQ(name_box->text(), QStringLiteral("Excel表格(*.xls)"));
        press_save(dialog); // accepted as it stands
        // Recorded here and checked after ask_save_path returns, because the lambda must still go
        // on to type a name and close the dialog.
        open_after_pattern = dialog->isVisible();
        selected_after_pattern = name_box->selectedText();
        name_box->setText(QStringLiteral("一月 报表"));
        press_save(dialog);
    });
    ui::SaveDialogRequest request{gbk("选择保存目录"), folder.path.string(), gbk("Excel表格(*.xls)"), {}, 1};
    EXPECT_EQ(ui::ask_save_path(nullptr, request), folder.file("一月 报表"));
    EXPECT_TRUE(open_after_pattern);
    EXPECT_EQ(selected_after_pattern, QStringLiteral("Excel表格(*.xls)"));
}

TEST_F(SavePatternTest, AnswerNamingAPatternIsNoFile) {
    struct Case {
        std::string answer;
        std::string expected;
    };
    // Only the last path component counts: a wildcard there yields no file, while parentheses
    // alone or a wildcard in a folder name pass through unchanged. An empty answer stays empty.
    const Case cases[] = {
        {"/d/Excel表格(*.xls)", ""},
        {"/d/PNG图片(*.png)", ""},
        {"/d/a?.txt", ""},
        {"/d/Excel表格(1).xls", "/d/Excel表格(1).xls"},
        {"/d/*/out.xls", "/d/*/out.xls"}, // a folder's name is the file system's business
        {"", ""},
    };
    for (const Case& c : cases) {
        // Each pass replaces the responder; it captures the current case by reference.
        ui::set_save_dialog_responder([&c](const ui::SaveDialogRequest&) { return c.answer; });
        EXPECT_EQ(ui::ask_save_path(nullptr, {}), c.expected) << c.answer;
    }
}

TEST_F(SavePatternTest, ExportAcceptingTheOfferedNameWritesNothing) {
    pc::testing::TempFolder folder;
    ui::Window* main = create_main_window();
    ASSERT_NE(main, nullptr);
    // Answers with exactly the offered name, converted from GBK to UTF-8 and placed in the temp
    // folder.
    ui::set_save_dialog_responder([&folder](const ui::SaveDialogRequest& request) {
        return folder.path.string() + "/" + gbk_to_utf8(request.file_name);
    });
    // One row, so the export has something it could write.
    main->list_set_rows(form::BillsPage::超级列表框1, {{"A1", gbk("支付宝")}});
    main->set_enabled(form::BillsPage::账单导出按钮, true);
    main->press(form::BillsPage::账单导出按钮);
    EXPECT_TRUE(fs::is_empty(folder.path));
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
}
