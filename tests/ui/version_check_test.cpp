/*
 * Tests the version check that runs when the login window is created, and the announcement link
 * that the main window fills in when it opens, both served by the fixture's local web host. A
 * differing, empty, cut-short or unreachable version text raises a yes/no box. Yes opens the
 * download page and then calls the process terminator seam, which only counts. An announcement
 * needs valid JSON and a usable url before its link gets an address. The browser seam decides
 * whether opening a page succeeds, and a failure is told to the user with the address.
 */
#include "app/console_windows.h"
#include "core/gbk_text.h"
#include "core/settings.h"
#include "form/MainWindow.h"
#include "net/http_url.h"
#include "ui_fixture.h"

#include <QLabel>

using namespace pc;
using pc::test::WindowTest;

TEST_F(WindowTest, EqualVersionAsksNothing) {
    ui::Window* login = create_login_window();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(messages.empty());
    // One request only: the version fetch made while the login window was created.
    EXPECT_EQ(web->requests().size(), 1u);
}

TEST_F(WindowTest, DifferingVersionAsksAndEndsOnYes) {
    app_settings().download_page_url = "https://download.example/";
    // A trailing CR LF and an empty body both count as differing from the stamp, so each of the
    // three rounds raises the box.
    const std::string bodies[] = {"201808011250", "201808011249\r\n", ""};
    for (const auto& body : bodies) {
        served_version = body;
        messages.clear();
        answers = {ui::answer_yes};
        ui::Window* login = create_login_window();
        ASSERT_NE(login, nullptr);
        ASSERT_EQ(messages.size(), 1u) << body;
        EXPECT_EQ(messages[0].text, gbk("版本不一致，是否重新下载？"));
        EXPECT_EQ(messages[0].title, gbk("信息："));
        EXPECT_EQ(messages[0].icon, ui::MessageIcon::none);
        EXPECT_EQ(messages[0].buttons, ui::MessageButtons::yes_no);
    }
    // One opened page and one counted end per round: 3 rounds give 3 of each, because the
    // terminator seam does not stop the loop.
    EXPECT_EQ(opened_urls, std::vector<std::string>(3, "https://download.example/"));
    EXPECT_EQ(program_ends, 3);
}

TEST_F(WindowTest, BuiltInDownloadPageIsTheSitesRoot) {
    // Settings{} gives the built-in download page. The test checks only its scheme and path, not
    // its host.
    app_settings().download_page_url = Settings{}.download_page_url;
    served_version = "other";
    answers = {ui::answer_yes};
    create_login_window();
    ASSERT_EQ(opened_urls.size(), 1u);
    EXPECT_TRUE(url_is_https(opened_urls[0]));
    EXPECT_EQ(url_path(opened_urls[0]), "/");
}

TEST_F(WindowTest, NoKeepsTheLoginUsable) {
    // 12 digits, a NUL and "junk" make 17 bytes. Without the explicit count the string would end
    // at the NUL, and this would only repeat the plain equal case.
    served_version = std::string("201808011249\0junk", 17); // equal up to the NUL byte
    create_login_window();
    EXPECT_TRUE(messages.empty());

    served_version = "other";
    answers = {ui::answer_no};
    ui::Window* login = create_login_window();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(program_ends, 0);
    EXPECT_TRUE(opened_urls.empty());
    // Answering no leaves the login window in place and still able to be shown.
    login->show();
    EXPECT_TRUE(login->is_visible());
}

TEST_F(WindowTest, DeadVersionHostAsksLikeADifference) {
    app_settings().version_url =
        "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/fuwu.php";
    answers = {ui::answer_no};
    create_login_window();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("版本不一致，是否重新下载？"));
}

namespace {

class AnnouncementTest : public WindowTest {
  protected:
    DbConnection conn;

    // Sets the login state that create_main_window reads, as provider p's main account, but writes
    // no account row.
    ui::Window* open_main() {
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        return create_main_window();
    }
};

} // namespace

TEST_F(AnnouncementTest, ShowsNameAndLink) {
    PC_USE_TEST_DATABASE(conn);
    served_announcement = "{\"name\":\"" + gbk("系统维护通知") + "\",\"url\":\"http://news.example/1\"}";
    ui::Window* main = open_main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->link_caption(form::MainWindow::公告文字), gbk("系统维护通知"));
    EXPECT_EQ(main->link_address(form::MainWindow::公告文字), "http://news.example/1");
    EXPECT_EQ(main->text(form::MainWindow::公告文字), gbk("系统维护通知"));
}

TEST_F(AnnouncementTest, MissingOrBrokenAnnouncementsLeaveItEmpty) {
    PC_USE_TEST_DATABASE(conn);
    const std::string bodies[] = {"{\"name\":\"A\"}", "{\"name\":\"A\",\"url\":\"file:///etc/passwd\"}", "{}",
                                  "not json", ""};
    for (const auto& body : bodies) {
        served_announcement = body;
        ui::Window* main = open_main();
        EXPECT_EQ(main->link_address(form::MainWindow::公告文字), "") << body;
        if (body.find("name") != std::string::npos) {
            EXPECT_EQ(main->link_caption(form::MainWindow::公告文字), "A");
        } else {
            EXPECT_EQ(main->link_caption(form::MainWindow::公告文字), "") << body;
        }
        // The window is deleted before the next body opens another main window.
        delete main->widget();
    }
}

TEST_F(AnnouncementTest, HostThatDoesNotAnswerLeavesItEmpty) {
    PC_USE_TEST_DATABASE(conn);
    app_settings().announcement_url =
        "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/q_pay/gg.php";
    ui::Window* main = open_main();
    EXPECT_EQ(main->link_caption(form::MainWindow::公告文字), "");
    EXPECT_EQ(main->link_address(form::MainWindow::公告文字), "");
}

// A version text cut short of its announced length is no answer: asked like a dead host, even though
// the part that came equals the stamp.
TEST_F(WindowTest, BrokenVersionTransferAsksLikeADifference) {
    pc::testing::LocalHttpServer cut([](const std::string&, const pc::testing::HttpConnection& connection) {
        // Only 12 of the 20 announced bytes are sent before the connection closes.
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n201808011249");
    });
    app_settings().version_url = cut.url("/fuwu.php");
    answers = {ui::answer_no};
    create_login_window();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("版本不一致，是否重新下载？"));
}

TEST_F(WindowTest, DownloadPageThatNoBrowserOpensIsTold) {
    app_settings().download_page_url = "https://download.example/";
    served_version = "other";
    answers = {ui::answer_yes};
    browser_opens = false;
    create_login_window();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text,
              gbk("无法打开浏览器，请复制以下地址到浏览器中打开：\n") + "https://download.example/");
    EXPECT_EQ(program_ends, 1);
}

TEST_F(AnnouncementTest, BrokenTransferLeavesItEmpty) {
    PC_USE_TEST_DATABASE(conn);
    // The whole object came, but not the whole body its length announced.
    pc::testing::LocalHttpServer cut([](const std::string&, const pc::testing::HttpConnection& connection) {
        const std::string body = "{\"name\":\"A\",\"url\":\"http://news.example/1\"}";
        // The announced length is 10 bytes more than the body that is sent.
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size() + 10) +
                        "\r\nConnection: close\r\n\r\n" + body);
    });
    app_settings().announcement_url = cut.url("/q_pay/gg.php");
    ui::Window* main = open_main();
    EXPECT_EQ(main->link_caption(form::MainWindow::公告文字), "");
    EXPECT_EQ(main->link_address(form::MainWindow::公告文字), "");
}

TEST_F(AnnouncementTest, LinkThatNoBrowserOpensIsToldWithItsAddress) {
    PC_USE_TEST_DATABASE(conn);
    // The url carries GBK bytes in its query. The opener must receive them unchanged, as the
    // address comparison below shows.
    served_announcement = "{\"name\":\"A\",\"url\":\"http://news.example/1?a=" + gbk("通知") + "\"}";
    ui::Window* main = open_main();
    auto* link = qobject_cast<QLabel*>(main->control(form::MainWindow::公告文字));
    ASSERT_NE(link, nullptr);
    const std::string address = "http://news.example/1?a=" + gbk("通知");

    // The signal carries the label's shown text. The opener still receives the announcement's url
    // as its address.
    emit link->linkActivated(link->text());
    EXPECT_EQ(opened_urls, std::vector<std::string>{address});
    EXPECT_TRUE(messages.empty());

    browser_opens = false;
    emit link->linkActivated(link->text());
    EXPECT_EQ(opened_urls.size(), 2u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("无法打开浏览器，请复制以下地址到浏览器中打开：\n") + address);
}
