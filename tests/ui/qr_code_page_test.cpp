#include "../unit/temp_folder.h"
#include "admin/openid.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "core/gbk_text.h"
#include "runtime/picture.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QBuffer>
#include <QImage>

using namespace pc;
using pc::test::WindowTest;

namespace {

constexpr const char* list = "超级列表框5";

std::string png_of_size(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class QrCodePageTest : public WindowTest {
  protected:
    DbConnection conn;
    ui::Window* page = nullptr;
    Settings saved_settings;
    std::unique_ptr<pc::testing::LocalHttpServer> qr_service;
    std::string served_png = png_of_size(200);
    std::vector<ui::SaveDialogRequest> dialogs;
    std::string chosen_path;

    void SetUp() override {
        WindowTest::SetUp();
        PC_USE_TEST_DATABASE(conn);
        saved_settings = app_settings();
        qr_service = std::make_unique<pc::testing::LocalHttpServer>(
            [this](const std::string&) { return pc::testing::http_response("200 OK", "", served_png); });
        app_settings().qr_service_url = qr_service->url("/qr/qr.php");
        app_settings().payment_page_url = "https://pay.example.com/qr_pay/pay.php";
        ui::set_save_dialog_responder([this](const ui::SaveDialogRequest& request) {
            dialogs.push_back(request);
            return chosen_path;
        });
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_tools"));
        ASSERT_TRUE(db_execute(conn, "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES "
                                     "('A1', '" +
                                         gbk("一号店") + "', 'p'), ('B2', 'b shop', 'p'), ('C3', 'c', 'q')"));
        ASSERT_TRUE(db_execute(conn,
                               "INSERT INTO zqv_shop_tools (shopid, shopname, cj_name, openid, push_openid) "
                               "VALUES ('A1', 'a', 'p', 'n1', 'p1'), ('', 'blank', 'p', '', '')"));
        login_state().is_main_account = 1;
        login_state().provider_name = "p";
        page = create_main_window();
        ASSERT_NE(page, nullptr);
        show_qr_code_page(*page);
    }

    void TearDown() override {
        ui::set_save_dialog_responder({});
        app_settings() = saved_settings;
        WindowTest::TearDown();
        qr_service.reset();
    }

    void right_click_list() { page->right_click(list); }

    void choose(int item) {
        menu_choice = item;
        right_click_list();
        menu_choice = -1;
    }

    void select_shop(const std::string& shopid) {
        for (int row = 0; row < page->list_view_count(list); ++row) {
            if (page->list_view_item_text(list, row, 0) == shopid) {
                page->list_select_row(list, row);
            }
        }
    }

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

    static void delete_closed_windows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(QrCodePageTest, ListsAndSearchesTheProvidersMerchants) {
    EXPECT_EQ(page->list_view_column_title(list, 0), gbk("商户ID"));
    EXPECT_EQ(page->list_view_column_title(list, 1), gbk("商户名称"));
    EXPECT_EQ(page->list_view_count(list), 2);

    page->set_text("编辑框1", "shop");
    page->press("按钮11");
    ASSERT_EQ(page->list_view_count(list), 1);
    EXPECT_EQ(page->list_view_item_text(list, 0, 0), "B2");
    EXPECT_EQ(page->list_view_item_text(list, 0, 1), "b shop");

    page->set_text("编辑框1", "it's");
    page->press("按钮11");
    EXPECT_EQ(page->list_view_count(list), 0);

    page->press("按钮10");
    EXPECT_EQ(page->list_view_count(list), 2);
}

TEST_F(QrCodePageTest, MenuNeedsASelectedRow) {
    right_click_list();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先选中数据"));
    EXPECT_TRUE(menu_captions.empty());

    select_shop("A1");
    right_click_list();
    EXPECT_EQ(menu_captions, (std::vector<std::string>{gbk("生成数据"), gbk("绑定通知OPENID")}));
}

TEST_F(QrCodePageTest, NoConfigurationRowFetchesNothing) {
    select_shop("B2");
    choose(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("没有找到此商户线上配置记录，请先配置后再生成二维码！"));
    EXPECT_TRUE(qr_service->requests().empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(page->text("透明标签13"), "Loading..");
}

TEST_F(QrCodePageTest, FetchShowsImageAndSavesItsBytes) {
    pc::testing::TempFolder folder;
    chosen_path = folder.file("code.png");
    select_shop("A1");
    choose(0);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(qr_service->requests().size(), 1u);
    EXPECT_EQ(qr_service->last_request().rfind(
                  "GET /qr/qr.php?w=20&text=https://pay.example.com/qr_pay/pay.php?id=A1 HTTP/1.1\r\n", 0),
              0u);
    const ui::PictureSize shown = ui::picture_size(*page, "图片框2");
    EXPECT_EQ(shown.width, 126);
    EXPECT_EQ(shown.height, 126);
    EXPECT_EQ(page->text("透明标签13"), gbk("一号店"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, gbk("选择保存目录"));
    EXPECT_EQ(dialogs[0].file_name, gbk("PNG图片(*.png)"));
    EXPECT_EQ(pc::testing::read_whole_file(folder.file("code.png")), served_png);

    // A cancelled dialog writes nothing and the picture stays.
    chosen_path = "";
    served_png = png_of_size(20);
    choose(0);
    EXPECT_EQ(ui::picture_size(*page, "图片框2").width, 20);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

TEST_F(QrCodePageTest, FailedFetchStillOffersAnEmptyFile) {
    app_settings().qr_service_url =
        "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/qr/qr.php";
    pc::testing::TempFolder folder;
    chosen_path = folder.file("code");
    select_shop("A1");
    choose(0);
    EXPECT_EQ(ui::picture_size(*page, "图片框2").width, 0);
    EXPECT_EQ(page->text("透明标签13"), gbk("一号店"));
    ASSERT_TRUE(std::filesystem::exists(folder.file("code.png")));
    EXPECT_EQ(pc::testing::read_whole_file(folder.file("code.png")), "");
}

TEST_F(QrCodePageTest, NotificationOpenIdBoundFromTheMenu) {
    select_shop("A1");
    choose(1);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->text("商户信息"), gbk("一号店"));
    EXPECT_EQ(window->text("编辑框1"), "n1");
    EXPECT_EQ(openid_mode(), 0);
    EXPECT_EQ(openid_shopid(), "A1");

    window->set_text("编辑框1", "");
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("请先填写OPENID再提交！！"));
    EXPECT_EQ(stored("openid", "A1"), "n1");

    window->set_text("编辑框1", "abc");
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, gbk("提交成功"));
    EXPECT_EQ(stored("openid", "A1"), "abc");
    EXPECT_EQ(stored("push_openid", "A1"), "p1");
    delete_closed_windows();
    EXPECT_EQ(openid_window(), nullptr);
    EXPECT_EQ(openid_shopid(), "");
    EXPECT_EQ(openid_mode(), 0);
}

TEST_F(QrCodePageTest, SummaryOpenIdRetargetsTheOpenWindow) {
    select_shop("A1");
    choose(1);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    open_push_openid_binding(*page);
    EXPECT_EQ(openid_window(), window);
    EXPECT_EQ(openid_mode(), 1);
    EXPECT_EQ(window->text("编辑框1"), "p1");

    window->set_text("编辑框1", "abc");
    window->press("按钮1");
    EXPECT_EQ(stored("push_openid", "A1"), "abc");
    EXPECT_EQ(stored("openid", "A1"), "n1");
}

TEST_F(QrCodePageTest, SummaryOpenIdWithoutSelectionWritesNothing) {
    open_push_openid_binding(*page);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text("商户信息"), "");
    EXPECT_EQ(window->text("编辑框1"), "");
    // No row chosen is no merchant: the rows with an empty shop id (of any provider) keep theirs.
    const std::string before = stored("push_openid", "");
    window->set_text("编辑框1", "x");
    window->press("按钮1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("提交失败"));
    EXPECT_EQ(stored("push_openid", ""), before);
}

TEST_F(QrCodePageTest, EscapeClosesTheOpenIdWindow) {
    open_push_openid_binding(*page);
    ui::Window* window = openid_window();
    ASSERT_NE(window, nullptr);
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
    ASSERT_TRUE(db_execute(conn, "ALTER TABLE zqv_shop_tools RENAME TO zqv_shop_tools_away"));
    window->set_text("编辑框1", "abc");
    window->press("按钮1");
    ASSERT_TRUE(db_execute(conn, "ALTER TABLE zqv_shop_tools_away RENAME TO zqv_shop_tools"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("提交失败"));
    delete_closed_windows();
    EXPECT_EQ(openid_window(), window);
}
