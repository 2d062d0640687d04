/*
 * Drives the fee-rate window end to end: text typed into its two boxes, a press of 按钮1, then the
 * global fee_rates(), the bytes of sxf.ini and the recorded messages are checked. Each test gets a
 * fresh folder set as the run directory, so sxf.ini starts absent and rates start at FeeRates{}
 * defaults. A rate is kept as a float fraction of its percentage, so "0.38" becomes 0.0038 rounded
 * to float. The main-window test also shows rates loaded at start-up and the window opened
 * modally.
 */
#include "app/console_windows.h"
#include "core/gbk_text.h"
#include "form/FeeRateWindow.h"
#include "form/MainWindow.h"
#include "reporting/fee_rate_window.h"
#include "reporting/fee_rates.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace pc;
using pc::test::WindowTest;
namespace fs = std::filesystem;

namespace {

// Shared fixture; the messages list it reads comes from WindowTest, and each test adds its
// expectations on top.
class FeeRateWindowTest : public WindowTest {
  protected:
    // The process id in the folder name keeps test processes running side by side from sharing one
    // sxf.ini.
    fs::path folder = fs::temp_directory_path() / ("fee_window_" + std::to_string(::getpid()));

    void SetUp() override {
        WindowTest::SetUp();
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Points the code under test at the empty folder, so a file left by an earlier test or run
        // is never read.
        ui::set_run_directory(folder.string());
        // fee_rates() is process-wide, so it is reset here or one test's saved rates would show up
        // in the next.
        fee_rates() = FeeRates{};
    }

    void TearDown() override {
        WindowTest::TearDown();
        // The run directory is cleared before the folder is removed, so nothing keeps pointing at
        // a deleted path.
        ui::set_run_directory("");
        fs::remove_all(folder);
    }

    std::string file() const {
        // Read in binary so the CRLF line endings and GBK bytes are compared exactly as written;
        // an absent file gives an empty string.
        std::ifstream in(folder / "sxf.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static void type(ui::Window& w, const char* box, const std::string& utf8) {
        // setText takes UTF-8 input, as a user would type it, so full-width characters reach the
        // window unchanged.
        qobject_cast<QLineEdit*>(w.control(box))->setText(QString::fromStdString(utf8));
    }
};

} // namespace

// sxf.ini that cannot be written (a folder stands at its name): the rates still take effect for this
// run, and the user is told the file was not saved instead of "设置成功".
TEST_F(FeeRateWindowTest, UnwritableFileIsToldNotShownAsSaved) {
    // A directory standing at the file's path makes the write fail while the window still sees
    // valid input.
    fs::create_directories(folder / "sxf.ini");
    ui::Window* window = create_fee_rate_window();
    ASSERT_NE(window, nullptr);
    type(*window, form::FeeRateWindow::支付宝费率框, "0.38");
    type(*window, form::FeeRateWindow::微信费率框, "0.6");
    window->press(form::FeeRateWindow::按钮1);
    // Rates are applied before the save is attempted, so a failed write still changes this run's
    // rate.
    EXPECT_EQ(fee_rates().alipay_rate, fee_rate_from_text("0.38"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("sxf.ini"), std::string::npos);
    EXPECT_EQ(messages[0].icon, ui::MessageIcon::warning);
}

TEST_F(FeeRateWindowTest, SaveStoresTextsAndExactRates) {
    ui::Window* window = create_fee_rate_window();
    ASSERT_NE(window, nullptr);
    // QPointer turns null once the widget is deleted, which is how the close after the message is
    // detected.
    QPointer<QWidget> widget = window->widget();
    EXPECT_EQ(widget->size(), QSize(295, 242));
    EXPECT_EQ(window->text(form::FeeRateWindow::支付宝费率框), "");
    EXPECT_EQ(window->text(form::FeeRateWindow::微信费率框), "");
    window->show();
    type(*window, form::FeeRateWindow::支付宝费率框, "0.38");
    type(*window, form::FeeRateWindow::微信费率框, "0.6");
    window->press(form::FeeRateWindow::按钮1);
    // 0.38 percent becomes 0.0038; the literal is the float nearest that value, so the comparison
    // is exact.
    EXPECT_EQ(fee_rates().alipay_rate, 0.0038000000640749931f);
    EXPECT_EQ(fee_rates().wechat_rate, 0.006000000052154064f);
    EXPECT_EQ(file(), "[sxf]\r\nzhifubao=0.38\r\nweixin=0.6\r\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("设置成功"));
    EXPECT_EQ(messages[0].title, gbk("信息："));
    // Runs pending deleteLater calls; without this the window would still exist and the null check
    // below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull()); // closed after the message

    // The boxes show the file as stored, full-width text included.
    ui::Window* again = create_fee_rate_window();
    EXPECT_EQ(again->text(form::FeeRateWindow::支付宝费率框), "0.38");
    // Full-width digits and point are accepted: they are read as 0.6 but written to the file as
    // typed, in GBK.
    type(*again, form::FeeRateWindow::支付宝费率框, "０．６");
    type(*again, form::FeeRateWindow::微信费率框, "");
    again->press(form::FeeRateWindow::按钮1);
    EXPECT_EQ(fee_rates().alipay_rate, fee_rate_from_text("0.6"));
    EXPECT_EQ(fee_rates().wechat_rate, 0.0f);
    // An empty box saves an empty value and a rate of zero instead of being refused.
    EXPECT_EQ(file(), "[sxf]\r\nzhifubao=" + gbk("０．６") + "\r\nweixin=\r\n");
    ui::Window* third = create_fee_rate_window();
    EXPECT_EQ(third->text(form::FeeRateWindow::支付宝费率框), gbk("０．６"));
    EXPECT_EQ(third->text(form::FeeRateWindow::微信费率框), "");
}

TEST_F(FeeRateWindowTest, ClosingWithoutSavingChangesNothing) {
    ui::Window* window = create_fee_rate_window();
    window->show();
    type(*window, form::FeeRateWindow::支付宝费率框, "5");
    // Closing without a press must leave the rate, the file and the messages untouched, checked
    // after the deferred delete.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fee_rates().alipay_rate, 0.0f);
    EXPECT_FALSE(fs::exists(folder / "sxf.ini"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(FeeRateWindowTest, MainWindowLoadsRatesAndOpensTheWindowModally) {
    DbConnection conn;
    PC_USE_TEST_DATABASE(conn);
    // Only the zhifubao key is written, so loading must treat a missing weixin key as rate 0.
    std::ofstream(folder / "sxf.ini", std::ios::binary) << "[sxf]\r\nzhifubao=0.38\r\n";
    login_state().is_main_account = 1;
    ui::Window* main = create_main_window();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(fee_rates().alipay_rate, 0.0038000000640749931f);
    EXPECT_EQ(fee_rates().wechat_rate, 0.0f);

    // The modal window is answered from inside its own loop: save 0.25 and 1.
    bool seen = false;
    // left_press does not return while the modal window runs its own loop, so a zero-delay timer
    // is the only way to fill and save it from inside; if the window were not modal, seen would
    // stay false.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Controls are found by object name; the name constants are UTF-8 char strings, hence
            // fromUtf8.
            if (w->objectName() == form::FeeRateWindow::FeeRateWindow && w->isVisible()) {
                seen = w->isModal();
                w->findChild<QLineEdit*>(QString::fromUtf8(form::FeeRateWindow::支付宝费率框))
                    ->setText("0.25");
                w->findChild<QLineEdit*>(QString::fromUtf8(form::FeeRateWindow::微信费率框))->setText("1");
                w->findChild<QAbstractButton*>(QString::fromUtf8(form::FeeRateWindow::按钮1))->click();
            }
        }
    });
    // Clicking the label 透明标签39 opens the fee-rate window; 0.25 and 1 then become 0.0025 and 0.01.
    left_press(main->control(form::MainWindow::透明标签39));
    EXPECT_TRUE(seen);
    EXPECT_EQ(fee_rates().alipay_rate, 0.0024999999441206455f);
    EXPECT_EQ(fee_rates().wechat_rate, 0.01f);
}

// A percentage that is not a number, negative or above 100 is refused where it is typed: the box is
// named, nothing is stored and the window stays open for it to be mended.
TEST_F(FeeRateWindowTest, FaultyPercentagesAreRefused) {
    struct Case {
        const char* alipay;
        const char* wechat;
        const char* says;
    };
    // When both boxes fail, one message names the 支付宝费率框 fault first and the 微信费率框 fault second,
    // joined by a newline.
    const Case cases[] = {
        {"abc", "0.6", "支付宝费率不是数字"},
        {"0.38", "-5", "微信费率不能为负数"},
        {"101", "0.6", "支付宝费率不能大于100%"},
        {"-5", "abc", "支付宝费率不能为负数\n微信费率不是数字"},
    };
    for (const auto& c : cases) {
        // Labels any failure with the expected message, since the loop reuses one test.
        SCOPED_TRACE(c.says);
        messages.clear();
        ui::Window* window = create_fee_rate_window();
        QPointer<QWidget> widget = window->widget();
        window->show();
        type(*window, form::FeeRateWindow::支付宝费率框, c.alipay);
        type(*window, form::FeeRateWindow::微信费率框, c.wechat);
        window->press(form::FeeRateWindow::按钮1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, gbk(c.says));
        EXPECT_EQ(fee_rates().alipay_rate, 0.0f);
        EXPECT_EQ(fee_rates().wechat_rate, 0.0f);
        EXPECT_FALSE(fs::exists(folder / "sxf.ini"));
        // After deferred deletes run, the widget must still exist: a refused save keeps the window
        // open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(widget.isNull());
        window->close();
    }
}
