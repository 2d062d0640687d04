/*
 * Tests the console's dialog helpers: the save dialog, a wait that keeps handling events, a
 * window's client size and corner-cut mask, and switching a window's layered style and alpha.
 * SaveDialogTest runs each case inside a temporary current directory and installs a responder in
 * place of the platform dialog. The responder records each request and, like a user browsing,
 * moves the current directory elsewhere before answering. Each test can then check whether
 * show_save_dialog puts the directory back, and TearDown restores both the responder and the
 * starting directory.
 */
#include "console/dialogs.h"
#include "core/gbk_text.h"
#include "form/StartWindow.h"
#include "runtime/layered_window.h"
#include "runtime/save_dialog.h"
#include "runtime/window_property.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <thread>

using namespace pc;
using pc::test::WindowTest;

namespace {

namespace fs = std::filesystem;

class DialogsTest : public WindowTest {};

class SaveDialogTest : public WindowTest {
  protected:
    // Kept so TearDown can restore it, because these tests change the process-wide current
    // directory.
    fs::path started_in;
    QTemporaryDir here;  // the current directory when the dialog opens
    QTemporaryDir there; // where the user goes in the dialog
    // The responder adds one entry for each dialog shown.
    std::vector<ui::SaveDialogRequest> requests;
    std::string answer;

    void SetUp() override {
        WindowTest::SetUp();
        started_in = fs::current_path();
        ASSERT_TRUE(here.isValid() && there.isValid());
        // The directory changes only after both temporary folders are confirmed valid, so a failed
        // creation leaves the process where it was.
        fs::current_path(here.path().toStdString());
        // Like the platform's dialog, the answer is given from wherever the user browsed to.
        ui::set_save_dialog_responder([this](const ui::SaveDialogRequest& request) {
            requests.push_back(request);
            fs::current_path(there.path().toStdString());
            return answer;
        });
    }

    void TearDown() override {
        ui::set_save_dialog_responder({});
        fs::current_path(started_in);
        WindowTest::TearDown();
    }
};

} // namespace

// With only the parent given, the defaults show: the title, no file name, the two filters with
// index 1, and the current directory as the place the dialog opens in.
TEST_F(SaveDialogTest, CancelledGivesTheEmptyTextWithTheDefaultsAndTheDirectoryBack) {
    answer = "";
    EXPECT_EQ(show_save_dialog(nullptr), "");
    EXPECT_EQ(fs::current_path(), fs::path(here.path().toStdString()));
    ASSERT_EQ(requests.size(), 1u);
    const ui::SaveDialogRequest& r = requests[0];
    EXPECT_EQ(r.title, gbk("保存文件"));
    EXPECT_EQ(r.directory, here.path().toStdString());
    EXPECT_EQ(r.file_name, "");
    EXPECT_EQ(r.filters,
              (std::vector<FileFilter>{{gbk("TXT文档(*.txt)"), "*.txt"}, {gbk("所有文件(*.*)"), "*.*"}}));
    EXPECT_EQ(r.filter_index, 1);
}

TEST_F(SaveDialogTest, ConfirmedGivesThePathAndTheDirectoryBack) {
    answer = there.filePath(QStringLiteral("bills.xls")).toStdString();
    // The fourth argument arrives as file_name, and a filter index of 0 comes back as 1.
    EXPECT_EQ(show_save_dialog(nullptr, {}, gbk("选择保存目录"), gbk("Excel表格(*.xls)"), {}, 0), answer);
    EXPECT_EQ(fs::current_path(), fs::path(here.path().toStdString()));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, gbk("选择保存目录"));
    EXPECT_EQ(requests[0].file_name, gbk("Excel表格(*.xls)"));
    EXPECT_EQ(requests[0].filter_index, 1);
}

// The last argument keeps the directory the dialog left behind. The filter text alternates
// description and pattern separated by |, which gives two pairs.
TEST_F(SaveDialogTest, KeepsWhereTheUserWentWhenAskedTo) {
    answer = there.filePath(QStringLiteral("a.txt")).toStdString();
    std::string start = there.path().toStdString();
    EXPECT_EQ(show_save_dialog(nullptr, start, {}, {}, "Text|*.txt;*.log|All|*.*", 2, true), answer);
    EXPECT_EQ(fs::current_path(), fs::path(start));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].directory, start);
    EXPECT_EQ(requests[0].filters, (std::vector<FileFilter>{{"Text", "*.txt;*.log"}, {"All", "*.*"}}));
    EXPECT_EQ(requests[0].filter_index, 2);
}

// The real dialog, answered the way a user would: it offers the name and filters it was given and
// returns the full path typed.
TEST_F(SaveDialogTest, TheQtDialogOffersTheRequestAndReturnsTheTypedPath) {
    // With the responder removed, a real QFileDialog opens. The single-shot timer runs inside the
    // dialog's event loop, reads what the dialog offers and accepts it with a typed name.
    ui::set_save_dialog_responder({});
    QStringList offered_filters;
    QString offered_filter;
    QString offered_directory;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered_filters = dialog->nameFilters();
        offered_filter = dialog->selectedNameFilter();
        offered_directory = dialog->directory().absolutePath();
        dialog->selectFile(QStringLiteral("out.txt"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Save button calls it
    });
    std::string chosen = show_save_dialog(nullptr, there.path().toStdString(), {}, {},
                                          gbk("TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*"), 2);
    EXPECT_EQ(chosen, there.filePath(QStringLiteral("out.txt")).toStdString());
    // Each description gets its pattern appended in parentheses, and *.* is offered as *. Filter
    // index 2 selects the second entry.
    EXPECT_EQ(offered_filters,
              (QStringList{QStringLiteral("TXT文档(*.txt) (*.txt)"), QStringLiteral("所有文件(*.*) (*)")}));
    // Shown as written: Qt does not add its own copy of the patterns.
    EXPECT_EQ(offered_filter, QStringLiteral("所有文件(*.*)"));
    EXPECT_EQ(offered_directory, there.path());
    EXPECT_EQ(fs::current_path(), fs::path(here.path().toStdString()));

    // Closing the dialog counts as a cancel, so an empty path is returned.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(show_save_dialog(nullptr), "");
}

TEST_F(DialogsTest, PumpWaitHandlesEventsThatArriveWhileItWaits) {
    bool handled = false;
    // The timer fires at 2 ms, inside the 10 ms wait, so handled becomes true only if pump_wait
    // processes events while it waits.
    QTimer::singleShot(2, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(pump_wait(10, wait_milliseconds));
    EXPECT_GE(clock.elapsed(), 10);
    EXPECT_TRUE(handled);

    // Nothing to wait for: a negative amount, even in hours, returns at once.
    EXPECT_TRUE(pump_wait(-5, wait_hours));
    EXPECT_TRUE(pump_wait(0, wait_seconds));
}

TEST_F(DialogsTest, PumpWaitOnAWorkerThreadSleeps) {
    bool result = false;
    // Off the GUI thread the call still waits and returns true.
    std::thread worker([&] { result = pump_wait(1, wait_milliseconds); });
    worker.join();
    EXPECT_TRUE(result);
}

TEST_F(DialogsTest, ClientSizeAndCornerRegion) {
    ui::Window* w = ui::Window::load(form::StartWindow::StartWindow);
    ASSERT_NE(w, nullptr);
    int width = -1;
    int height = -1;
    // On a null window the outputs are reset (width goes from -1 to 0) and false is returned.
    EXPECT_FALSE(client_size(nullptr, width, height));
    EXPECT_EQ(width, 0);
    ASSERT_TRUE(client_size(w, width, height));
    EXPECT_EQ(width, 655);
    EXPECT_EQ(height, 469);

    set_corner_region(w);
    QRegion shape = w->widget()->mask();
    // For a 655 by 469 client area, each point 2 pixels in from a corner (652 = 655 - 3, 466 = 469
    // - 3) falls in a cut corner. Edge midpoints and points further in stay inside the mask.
    for (QPoint cut : {QPoint(2, 2), QPoint(652, 2), QPoint(2, 466), QPoint(652, 466)}) {
        EXPECT_FALSE(shape.contains(cut)) << cut.x() << "," << cut.y();
    }
    for (QPoint kept : {QPoint(327, 1), QPoint(1, 234), QPoint(327, 234), QPoint(20, 20)}) {
        EXPECT_TRUE(shape.contains(kept)) << kept.x() << "," << kept.y();
    }
}

TEST_F(DialogsTest, LayeredStyleOnAndOffGivesBackTheSavedStyle) {
    // The loop runs once with no extended style and once with the transparent bit. Restoring must
    // bring back exactly the style saved in transparent_tmp, and with it the mouse pass-through
    // that only the transparent bit gives.
    for (std::uint32_t before : {std::uint32_t{0}, ui::ex_style_transparent}) {
        ui::Window* w = ui::Window::load(form::StartWindow::StartWindow);
        ASSERT_NE(w, nullptr);
        QWidget* widget = w->widget();
        ui::set_extended_style(*w, before);
        w->show();

        toggle_layered_style(w, LayeredStyle::layered);
        EXPECT_EQ(ui::window_get_property(*w, "transparent_tmp"), before);
        EXPECT_EQ(ui::extended_style(*w), ui::ex_style_layered | ui::ex_style_transparent);
        EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(widget->isVisible());

        toggle_layered_style(w, LayeredStyle::restore);
        EXPECT_FALSE(ui::window_has_property(*w, "transparent_tmp"));
        EXPECT_EQ(ui::extended_style(*w), before);
        bool mouse_passes = before != 0;
        EXPECT_EQ(widget->testAttribute(Qt::WA_TransparentForMouseEvents), mouse_passes);
        EXPECT_EQ(widget->windowFlags().testFlag(Qt::WindowTransparentForInput), mouse_passes);
        EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(DialogsTest, LayeredAlphaWithAndWithoutAColourKey) {
    ui::Window* w = ui::Window::load(form::StartWindow::StartWindow);
    ASSERT_NE(w, nullptr);
    QWidget* widget = w->widget();
    widget->setStyleSheet(QStringLiteral("#StartWindow { background: #ffffff; }"));
    auto* mark = new QWidget(widget);
    mark->setGeometry(100, 100, 40, 40);
    mark->setStyleSheet(QStringLiteral("background: #ff0000;"));
    mark->setAttribute(Qt::WA_StyledBackground);

    // Restored, a window that is not layered: the translucency has nothing to apply to.
    set_layered_alpha(w, 200, 0, LayeredStyle::restore);
    EXPECT_DOUBLE_EQ(widget->windowOpacity(), 1.0);

    // With the default arguments the window becomes layered, so 200 gives an opacity of 200/255,
    // about 0.78, and no mask.
    set_layered_alpha(w, 200);
    EXPECT_NEAR(widget->windowOpacity(), 200 / 255.0, 0.01);
    EXPECT_TRUE(widget->mask().isEmpty());
    toggle_layered_style(w, LayeredStyle::restore);

    // With white as the colour key, the white background is cut out of the mask and only the red
    // 40 by 40 square at 100,100 remains. So 120,120 is inside, while 20,20 and 300,300 are not.
    set_layered_alpha(w, 200, 0xFFFFFF, LayeredStyle::layered);
    EXPECT_NEAR(widget->windowOpacity(), 200 / 255.0, 0.01);
    QRegion shape = widget->mask();
    EXPECT_TRUE(shape.contains(QPoint(120, 120)));
    EXPECT_FALSE(shape.contains(QPoint(20, 20)));
    EXPECT_FALSE(shape.contains(QPoint(300, 300)));

    // Back to the saved style: opaque and whole again.
    toggle_layered_style(w, LayeredStyle::restore);
    EXPECT_DOUBLE_EQ(widget->windowOpacity(), 1.0);
    EXPECT_TRUE(widget->mask().isEmpty());
}
