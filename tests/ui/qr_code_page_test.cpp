/*
 * Drives the main window's QR code page against a local HTTP server that stands in for the QR
 * service, with the save dialog answered by a responder that returns chosen_path. Each test starts
 * with the page shown for a logged-in main account and a merchant table reset to the same rows. A
 * merchant is chosen by selecting its row and then picking a context-menu item through
 * menu_choice: item 0 fetches, shows and saves the picture, and item 1 opens the OPENID window.
 * Results are read from the recorded messages, the dialog requests, the files on disk and the
 * stored rows.
 */
#include "../unit/folder_faults.h"
#include "../unit/temp_folder.h"
#include "admin/openid.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "core/gbk_text.h"
#include "form/OpenIdWindow.h"
#include "form/QrCodePage.h"
#include "runtime/picture.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <functional>

using namespace pc;
using pc::test::WindowTest;

namespace {

// Short name for the merchant list control; nearly every step reads or clicks it.
constexpr const char* list = form::QrCodePage::超级列表框5;

// A solid black square encoded as PNG, so its side is known exactly and its bytes are small. The
// fixture serves a 200-pixel one by default.
std::string png_of_size(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A picture of random pixels, which PNG cannot squeeze: large enough to fill a small disk.
std::string noisy_png(int side) {
    // RGB32 ignores the alpha byte, so each random 32-bit value sets only the colour; the noise
    // keeps the encoded size close to side × side × 3 bytes.
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            image.setPixel(x, y, QRandomGenerator::global()->generate());
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Per-test state: the settings to put back, the local QR service, the bytes it serves, every save
// dialog request and the path the next dialog returns.
class QrCodePageTest : public pc::test::MainWindowFixture {
  protected:
    Settings saved_settings;
    std::unique_ptr<pc::testing::LocalHttpServer> qr_service;
    // The server lambda reads this member through this at each request, so changing it between
    // fetches changes what the next fetch receives.
    std::string served_png = png_of_size(200);
    std::vector<ui::SaveDialogRequest> dialogs;
    // An empty path stands for a cancelled dialog.
    std::string chosen_path;

    void SetUp() override {
        WindowTest::SetUp();
        log_in_main_account();
        // The base setup may skip the test or fail fatally; then nothing below runs, and
        // saved_settings stays default.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Kept so that TearDown can restore the service and payment URLs changed below.
        saved_settings = app_settings();
        qr_service = std::make_unique<pc::testing::LocalHttpServer>(
            [this](const std::string&) { return pc::testing::http_response("200 OK", "", served_png); });
        app_settings().qr_service_url = qr_service->url("/qr/qr.php");
        app_settings().payment_page_url = "https://pay.example.com/qr_pay/pay.php";
        // Records each dialog request and answers with whatever chosen_path holds at that moment.
        ui::set_save_dialog_responder([this](const ui::SaveDialogRequest& request) {
            dialogs.push_back(request);
            return chosen_path;
        });
        // The table is emptied first so the counts below are exact. A1 and B2 belong to provider p
        // and C3 to q. Only A1 has a configuration row with openid n1 and push openid p1. The
        // extra row with an empty shop id checks that "no selection" never matches it.
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_tools"));
        using namespace pc::test;
        insert_merchant(conn, {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p"});
        insert_merchant(conn, {.shopid = "B2", .shopname = "b shop", .cj_name = "p"});
        insert_merchant(conn, {.shopid = "C3", .shopname = "c", .cj_name = "q"});
        insert_channel_config(
            conn, {.shopid = "A1", .shopname = "a", .cj_name = "p", .openid = "n1", .push_openid = "p1"});
        insert_channel_config(conn, {.shopid = "", .shopname = "blank", .cj_name = "p"});
        create_main();
        if (HasFatalFailure()) {
            return;
        }
        show_qr_code_page(*main);
    }

    // The responder is cleared and the settings restored before the base teardown closes the
    // windows. The server is released last, after nothing can still call it.
    void TearDown() override {
        ui::set_save_dialog_responder({});
        app_settings() = saved_settings;
        WindowTest::TearDown();
        qr_service.reset();
    }

    void right_click_list() { main->right_click(list); }

    // The right click opens the context menu and picks the given item. Resetting menu_choice to -1
    // keeps later right clicks from picking anything.
    void choose(int item) {
        menu_choice = item;
        right_click_list();
        menu_choice = -1;
    }

    // Selects every row whose first column equals shopid; with no match nothing is selected.
    void select_shop(const std::string& shopid) {
        for (int row = 0; row < main->list_view_count(list); ++row) {
            if (main->list_view_item_text(list, row, 0) == shopid) {
                main->list_select_row(list, row);
            }
        }
    }

    // Reads one column of the configuration row through a new connection, so it sees what the page
    // committed. The shop id is spliced into the SQL text as given, and a failed query returns the
    // empty string.
    std::string stored(const char* column, const char* shopid) {
        DbConnection check = open_database();
        std::string value;
        if (db_execute(check, std::string("SELECT ") + column + " FROM zqv_shop_tools WHERE shopid = '" +
                                  shopid + "'")) {
            RecordSet rs = db_store_result(check);
            db_read_field(rs, 0, value);
        }
        return value;
    }

    // Closed windows are deleted later; this runs those pending deletions so openid_window() can
    // be checked afterwards.
    static void delete_closed_windows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// Only provider p's merchants are listed (A1 and B2; C3 is q's). "shop" matches B2 by name. A term
// with a quote matches nothing and raises no message. Button 10 lists all of p's merchants again.
TEST_F(QrCodePageTest, ListsAndSearchesTheProvidersMerchants) {
    EXPECT_EQ(main->list_view_column_title(list, 0), gbk("商户ID"));
    EXPECT_EQ(main->list_view_column_title(list, 1), gbk("商户名称"));
    EXPECT_EQ(main->list_view_count(list), 2);

    main->set_text(form::QrCodePage::编辑框1, "shop");
    main->press(form::QrCodePage::按钮11);
    ASSERT_EQ(main->list_view_count(list), 1);
    EXPECT_EQ(main->list_view_item_text(list, 0, 0), "B2");
    EXPECT_EQ(main->list_view_item_text(list, 0, 1), "b shop");

    main->set_text(form::QrCodePage::编辑框1, "it's");
    main->press(form::QrCodePage::按钮11);
    EXPECT_EQ(main->list_view_count(list), 0);

    main->press(form::QrCodePage::按钮10);
    EXPECT_EQ(main->list_view_count(list), 2);
}

// Without a selected row the right click only tells the user; no menu is built.
TEST_F(QrCodePageTest, MenuNeedsASelectedRow) {
    right_click_list();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选中数据"));
    EXPECT_TRUE(menu_captions.empty());

    select_shop("A1");
    right_click_list();
    EXPECT_EQ(menu_captions, (std::vector<std::string>{gbk("生成数据"), gbk("绑定通知OPENID")}));
}

// B2 has no configuration row, so the page stops before any request. The label keeps its initial
// text.
TEST_F(QrCodePageTest, NoConfigurationRowFetchesNothing) {
    select_shop("B2");
    choose(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("没有找到此商户线上配置记录，请先配置后再生成二维码！"));
    EXPECT_TRUE(qr_service->requests().empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(main->text(form::QrCodePage::透明标签13), "Loading..");
}

TEST_F(QrCodePageTest, FetchShowsImageAndSavesItsBytes) {
    pc::testing::TempFolder folder;
    chosen_path = folder.file("code.png");
    select_shop("A1");
    choose(0);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(qr_service->requests().size(), 1u);
    // The request line carries w=20 and the payment page URL with the shop id appended as text.
    // rfind(…, 0) == 0 checks that the request starts with it.
    EXPECT_EQ(qr_service->last_request().rfind(
                  "GET /qr/qr.php?w=20&text=https://pay.example.com/qr_pay/pay.php?id=A1 HTTP/1.1\r\n", 0),
              0u);
    const ui::PictureSize shown = ui::picture_size(*main, form::QrCodePage::图片框2);
    // A 200-pixel picture is reported at 126, while the 20-pixel one below is reported at 20.
    EXPECT_EQ(shown.width, 126);
    EXPECT_EQ(shown.height, 126);
    EXPECT_EQ(main->text(form::QrCodePage::透明标签13), gbk("一号店"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, gbk("选择保存目录"));
    EXPECT_EQ(dialogs[0].file_name, gbk("PNG图片(*.png)"));
    // The saved file holds exactly the bytes the service sent.
    EXPECT_EQ(pc::testing::read_whole_file(folder.file("code.png")), served_png);

    // A cancelled dialog writes nothing and the picture stays.
    chosen_path = "";
    served_png = png_of_size(20);
    choose(0);
    EXPECT_EQ(ui::picture_size(*main, form::QrCodePage::图片框2).width, 20);
    // The picture was replaced by the new 20-pixel one, but the folder still holds only the first
    // code.png.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

// Every answer that is not a whole 200 picture: one message says why, the picture is cleared, no
// save dialog is offered and the good file saved earlier stays as it was.
TEST_F(QrCodePageTest, BadAnswersSaveNothing) {
    using pc::testing::http_response;
    using pc::testing::HttpConnection;
    const std::string no_answer =
        gbk("二维码获取失败：二维码服务没有完整应答（无法连接、连接中断或超时），请稍后再试。");
    const std::string not_a_picture = gbk("二维码获取失败：二维码服务返回的内容不是图片，请稍后再试。");
    // At 40 × 40 noisy pixels the PNG runs to some kilobytes, so its first 386 bytes are clearly a
    // prefix and never a whole image.
    const std::string png = noisy_png(40); // some kilobytes, so that 386 bytes are a part of it
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
    struct Case {
        std::string name;
        std::function<void(const HttpConnection&)> answer; // none: nothing listens
        std::string message;
    } cases[] = {
        {"truncated body",
         [&](auto& c) {
             // Content-Length announces the full size, but only 386 bytes arrive.
             c.send(head + "Content-Length: " + std::to_string(png.size()) + "\r\n\r\n" + png.substr(0, 386));
         },
         no_answer},
        {"reset connection",
         [&](auto& c) {
             // No length header: 386 bytes, a 100 ms pause, then a reset connection instead of a
             // clean close.
             c.send(head + "\r\n" + png.substr(0, 386));
             c.pause(100);
             c.reset();
         },
         no_answer},
        {"bad chunk",
         [&](auto& c) {
             // The first chunk is 0x10 = 16 bytes of picture; the next size line, "zz", is not
             // hexadecimal.
             c.send(head + "Transfer-Encoding: chunked\r\n\r\n10\r\n" + png.substr(0, 16) + "\r\nzz\r\n");
         },
         no_answer},
        {"error page",
         [](auto& c) { c.send(http_response("500 Internal Server Error", "", "<html>500</html>")); },
         gbk("二维码获取失败：二维码服务返回状态 500，请稍后再试。")},
        {"redirect to file:",
         [](auto& c) {
             // A redirect to a file: URL must not be followed, so it ends as no complete answer.
             c.send(http_response("302 Found", "Location: file:///etc/passwd\r\n", "<html>moved</html>"));
         },
         no_answer},
        {"redirect loop",
         [](auto& c) { c.send(http_response("302 Found", "Location: /qr/again\r\n", "<html>moved</html>")); },
         no_answer},
        {"refused connection", nullptr, no_answer},
        {"a page, not a picture", [](auto& c) { c.send(http_response("200 OK", "", "<html>busy</html>")); },
         not_a_picture},
        {"a picture cut short", [&](auto& c) { c.send(http_response("200 OK", "", png.substr(0, 386))); },
         not_a_picture},
        {"an empty body", [](auto& c) { c.send(http_response("200 OK", "", "")); }, not_a_picture},
    };
    pc::testing::TempFolder folder;
    chosen_path = folder.file("code.png");
    select_shop("A1");
    choose(0);
    ASSERT_TRUE(messages.empty());
    // A good fetch first saves served_png, which every case below must leave intact.
    ASSERT_EQ(pc::testing::read_whole_file(chosen_path), served_png);
    for (const auto& c : cases) {
        messages.clear();
        dialogs.clear();
        std::unique_ptr<pc::testing::LocalHttpServer> service;
        // By default the URL points at a port with no listener, for the case without an answer; a
        // case with an answer replaces it with its own server.
        app_settings().qr_service_url =
            "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/qr/qr.php";
        if (c.answer) {
            service = std::make_unique<pc::testing::LocalHttpServer>(
                [&c](const std::string&, const HttpConnection& connection) { c.answer(connection); });
            app_settings().qr_service_url = service->url("/qr/qr.php");
        }
        choose(0);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].text, c.message) << c.name;
        EXPECT_TRUE(dialogs.empty()) << c.name;
        // A failed fetch clears the picture, but the label keeps the merchant name from the good
        // fetch.
        EXPECT_EQ(ui::picture_size(*main, form::QrCodePage::图片框2).width, 0) << c.name;
        EXPECT_EQ(main->text(form::QrCodePage::透明标签13), gbk("一号店")) << c.name;
        EXPECT_EQ(pc::testing::read_whole_file(chosen_path), served_png) << c.name;
        // The folder still holds only the one earlier file: nothing new and no leftover partial
        // file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << c.name;
    }
}

// A save the system refuses is told, and leaves no file or an earlier one as it was.
TEST_F(QrCodePageTest, FailedSaveIsTold) {
    pc::testing::TempFolder folder;
    select_shop("A1");

    // The dialog returns a path in a folder that does not exist.
    chosen_path = folder.file("missing/code");
    choose(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("二维码图片保存失败：保存的文件夹不存在。"));
    // The fetched picture stays shown.
    EXPECT_EQ(ui::picture_size(*main, form::QrCodePage::图片框2).width, 126);

    const std::filesystem::path locked = folder.path / "locked";
    std::filesystem::create_directory(locked);
    {
        // The message depends on how the fault was made: a read-only mount reports a read-only
        // disk, and otherwise a missing write permission.
        pc::testing::FaultyFolder fault(locked, pc::testing::FaultyFolder::read_only);
        PC_REQUIRE_FAULTY_FOLDER(fault);
        messages.clear();
        chosen_path = (locked / "code.png").string();
        choose(0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  fault.mounted() ? gbk("二维码图片保存失败：该文件夹所在的磁盘是只读的，请另选保存位置。")
                                  : gbk("二维码图片保存失败：没有写入该文件夹的权限，请另选保存位置。"));
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }

    const std::filesystem::path small = folder.path / "small";
    std::filesystem::create_directory(small);
    // A folder on a small disk; the first save of the 200-pixel black PNG must still fit.
    pc::testing::FaultyFolder fault(small, pc::testing::FaultyFolder::full_disk);
    PC_REQUIRE_FAULTY_FOLDER(fault);
    chosen_path = (small / "code.png").string();
    messages.clear();
    choose(0);
    ASSERT_TRUE(messages.empty());
    const std::string previous = pc::testing::read_whole_file(chosen_path);
    ASSERT_EQ(previous, served_png);
    // 100 × 100 noisy pixels encode to roughly 30 KB, more than the disk holds.
    served_png = noisy_png(100); // larger than the disk
    choose(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("二维码图片保存失败：磁盘空间不足。原有的同名文件未被改动。"));
    // The earlier file under that name keeps its old bytes after the failed write.
    EXPECT_EQ(pc::testing::read_whole_file(chosen_path), previous);
    // No earlier file of the other name: nothing is said of one.
    chosen_path = (small / "other.png").string();
    messages.clear();
    choose(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("二维码图片保存失败：磁盘空间不足。"));
    // The failed write of other.png left nothing behind; only code.png remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small), {}), 1);
}

// Menu item 1 opens the OPENID window for the selected merchant, filled from its configuration
// row.
TEST_F(QrCodePageTest, NotificationOpenIdBoundFromTheMenu) {
    select_shop("A1");
    choose(1);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->text(form::OpenIdWindow::商户信息), gbk("一号店"));
    EXPECT_EQ(window->text(form::OpenIdWindow::编辑框1), "n1");
    EXPECT_EQ(openid_shopid(), "A1");

    // An empty OPENID is refused with a message, and the stored value stays n1.
    window->set_text(form::OpenIdWindow::编辑框1, "");
    window->press(form::OpenIdWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先填写OPENID再提交！！"));
    EXPECT_EQ(stored("openid", "A1"), "n1");

    window->set_text(form::OpenIdWindow::编辑框1, "abc");
    window->press(form::OpenIdWindow::按钮1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("提交成功"));
    // Submitting writes only openid; push_openid keeps p1.
    EXPECT_EQ(stored("openid", "A1"), "abc");
    EXPECT_EQ(stored("push_openid", "A1"), "p1");
    // A successful submit closes the window, and once it is deleted the page forgets the window
    // and the shop id.
    delete_closed_windows();
    EXPECT_EQ(openid_window(), nullptr);
    EXPECT_EQ(openid_shopid(), "");
}

TEST_F(QrCodePageTest, SummaryOpenIdRetargetsTheOpenWindow) {
    select_shop("A1");
    choose(1);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    // The summary binding reuses the window already open instead of opening a second one, and
    // loads the push OPENID.
    open_push_openid_binding(*main);
    EXPECT_EQ(openid_window(), window);
    EXPECT_EQ(window->text(form::OpenIdWindow::编辑框1), "p1");

    window->set_text(form::OpenIdWindow::编辑框1, "abc");
    window->press(form::OpenIdWindow::按钮1);
    // While retargeted, the submit writes push_openid and leaves openid alone.
    EXPECT_EQ(stored("push_openid", "A1"), "abc");
    EXPECT_EQ(stored("openid", "A1"), "n1");
}

// The server drops the window's connection while the window stands idle: the next opening reads the
// stored OPENID on it, opened again, and nothing is told.
TEST_F(QrCodePageTest, RetargetAfterTheServerDroppedTheWindowsConnection) {
    select_shop("A1");
    choose(1);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    // The connection opened last on this test's database: the one the window opened for itself.
    const std::string id = scalar("SELECT MAX(ID) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                                  "AND ID <> CONNECTION_ID()");
    // Kills that connection on the server side, as an idle timeout would.
    ASSERT_TRUE(db_execute(conn, "KILL " + id));
    messages.clear();
    open_push_openid_binding(*main);
    // Reloading must reopen the connection silently and still read p1.
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    EXPECT_EQ(openid_window(), window);
    EXPECT_EQ(window->text(form::OpenIdWindow::编辑框1), "p1");
}

TEST_F(QrCodePageTest, SummaryOpenIdWithoutSelectionWritesNothing) {
    open_push_openid_binding(*main);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    // With no row selected the window opens empty.
    EXPECT_EQ(window->text(form::OpenIdWindow::商户信息), "");
    EXPECT_EQ(window->text(form::OpenIdWindow::编辑框1), "");
    // No row chosen is no merchant: the rows with an empty shop id (of any provider) keep theirs.
    const std::string before = stored("push_openid", "");
    window->set_text(form::OpenIdWindow::编辑框1, "x");
    window->press(form::OpenIdWindow::按钮1);
    ASSERT_EQ(messages.size(), 1u);
    // No merchant is chosen, so the submit reports failure and changes no row.
    EXPECT_EQ(messages[0].text, gbk("提交失败"));
    EXPECT_EQ(stored("push_openid", ""), before);
}

TEST_F(QrCodePageTest, EscapeClosesTheOpenIdWindow) {
    open_push_openid_binding(*main);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    // Escape closes the window; the deletion is deferred, hence the call below.
    press_key(window->widget(), Qt::Key_Escape);
    delete_closed_windows();
    EXPECT_EQ(openid_window(), nullptr);
    EXPECT_EQ(openid_shopid(), "");
}

TEST_F(QrCodePageTest, FailedStoreKeepsTheWindowOpen) {
    select_shop("A1");
    choose(1);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    // The server refuses every change of a configuration row; the lookups before it still read.
    ASSERT_TRUE(db_execute(conn, "CREATE TRIGGER refuse_change BEFORE UPDATE ON zqv_shop_tools FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    window->set_text(form::OpenIdWindow::编辑框1, "abc");
    window->press(form::OpenIdWindow::按钮1);
    // Dropped before any assertion so that a failing check does not leave the trigger in the test
    // database.
    ASSERT_TRUE(db_execute(conn, "DROP TRIGGER refuse_change"));
    ASSERT_EQ(messages.size(), 1u);
    // The message starts with the failure text followed by the database error.
    EXPECT_EQ(messages[0].text.rfind(gbk("提交失败\n数据库操作失败："), 0), 0u) << messages[0].text;
    delete_closed_windows();
    // After a failed store the window is not closed, so the user can try again.
    EXPECT_EQ(openid_window(), window);
}
