/*
 * Checks the QR-code admin helpers against a test database: the merchant list query and its rows,
 * the lookup of a configured shop id, the image address and file path built from typed values, the
 * HTTP fetch and file write of the image, and the per-column OPENID load and store. SetUp seeds
 * three merchants, two of provider p and one of q, plus configuration rows for A1 and for an empty
 * shop id, and the tests read or write against those rows. Statement tests compare the exact SQL
 * text sent, so quote escaping is pinned down byte for byte.
 */
#include "../unit/local_http_server.h"
#include "../unit/temp_folder.h"
#include "admin/openid.h"
#include "admin/qr_codes.h"
#include "core/gbk_text.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class QrCodesTest : public DatabaseTest {
  protected:
    // Main-account login of provider p, shared by the tests that take a LoginState rather than a
    // bare provider name.
    LoginState p = pc::test::main_account_of("p");

    void SetUp() override {
        DatabaseTest::SetUp();
        // A skipped or failed base setup leaves no usable connection, so seeding is not attempted.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        using namespace pc::test;
        // A1 has a GBK shop name so the like filter can be tried on non-ASCII text; C3 belongs to
        // q, so p's queries must leave it out.
        insert_merchant(conn, {.shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p"});
        insert_merchant(conn, {.shopid = "B2", .shopname = "b's shop", .cj_name = "p"});
        insert_merchant(conn, {.shopid = "C3", .shopname = "c", .cj_name = "q"});
        // Only A1 and the empty shop id get configuration rows. B2 has none, which is why
        // configured_shopid returns empty for it and store_openid answers no_config. The A1 row
        // starts with push_openid old and an empty openid.
        insert_channel_config(conn, {.shopid = "A1", .shopname = "a", .cj_name = "p", .push_openid = "old"});
        insert_channel_config(conn, {.shopid = "", .shopname = "blank", .cj_name = "p"});
    }
};

} // namespace

TEST_F(QrCodesTest, MerchantStatementsAsSent) {
    // No filter adds no like clause at all, while an empty filter still adds like '%%', which
    // matches every name; the quote in b's is backslash-escaped inside the pattern.
    EXPECT_EQ(qr_merchant_statement(conn, "p", std::nullopt),
              "select * from zqv_shop_member where cj_name='p' order by cj_name DESC");
    EXPECT_EQ(
        qr_merchant_statement(conn, "p", std::string("b's")),
        "select * from zqv_shop_member where cj_name='p' and shopname like '%b\\'s%' order by cj_name DESC");
    EXPECT_EQ(qr_merchant_statement(conn, "p", std::string()),
              "select * from zqv_shop_member where cj_name='p' and shopname like '%%' order by cj_name DESC");
}

TEST_F(QrCodesTest, MerchantRowsOfTheProvider) {
    // Both the absent and the empty filter give p's two merchants, A1 and B2, and never q's C3.
    EXPECT_EQ(qr_merchant_rows(conn, "p", std::nullopt)->size(), 2u);
    EXPECT_EQ(qr_merchant_rows(conn, "p", std::string())->size(), 2u);
    // Each row holds the shop id, then the shop name.
    EXPECT_EQ(qr_merchant_rows(conn, "p", std::string("b's")),
              (std::vector<std::vector<std::string>>{{"B2", "b's shop"}}));
    EXPECT_EQ(qr_merchant_rows(conn, "p", gbk("一号")),
              (std::vector<std::vector<std::string>>{{"A1", gbk("一号店")}}));
    // q's only merchant is named c, so filter b finds nothing: an empty vector, not a failure.
    EXPECT_TRUE(qr_merchant_rows(conn, "q", std::string("b"))->empty());
    DbConnection none;
    // A default DbConnection is not open; the query reports that as nullopt, distinct from an
    // empty result.
    EXPECT_FALSE(qr_merchant_rows(none, "p", std::nullopt).has_value());
}

TEST_F(QrCodesTest, ConfiguredShopId) {
    // The id comes back only when p has a configuration row for it; B2 is p's merchant but has
    // none, so the answer is an empty string.
    EXPECT_EQ(configured_shopid(conn, p, "A1"), "A1");
    EXPECT_EQ(configured_shopid(conn, p, "B2"), "");
    // The quotes are escaped into one literal shop id, which matches no row.
    EXPECT_EQ(configured_shopid(conn, p, "x' OR '1'='1"), "");
    // q asks for A1, whose configuration row belongs to p, so nothing is returned.
    EXPECT_EQ(configured_shopid(conn, pc::test::main_account_of("q"), "A1"), ""); // p's row
    DbConnection none;
    // With no connection the result is nullopt rather than empty.
    EXPECT_EQ(configured_shopid(none, p, "A1"), std::nullopt);
}

TEST_F(QrCodesTest, ImageAddressJoinsWithoutEncoding) {
    // The shop id is appended after ?id= exactly as typed, space and ampersand included, and w=20
    // is fixed.
    EXPECT_EQ(qr_image_address("http://h/qr/qr.php", "https://p/qr_pay/pay.php", "A 1&"),
              "http://h/qr/qr.php?w=20&text=https://p/qr_pay/pay.php?id=A 1&");
}

TEST_F(QrCodesTest, FilePathKeepsOnlyOneFinalPng) {
    struct Case {
        std::string chosen, written;
    };
    // A .png suffix is added only when the path does not already end in lowercase .png: .PNG gets
    // a second suffix, a .png inside a folder name does not count, png without a dot gets one, and
    // the empty choice stays empty.
    for (const Case& c :
         {Case{"", ""}, Case{gbk("D:\\码\\甲"), gbk("D:\\码\\甲.png")},
          Case{gbk("D:\\码\\甲.png"), gbk("D:\\码\\甲.png")},
          Case{gbk("D:\\码\\甲.PNG"), gbk("D:\\码\\甲.PNG.png")},
          Case{"D:\\a.png\\b.png", "D:\\a.png\\b.png"}, Case{".png", ".png"}, Case{"png", "png.png"}}) {
        EXPECT_EQ(qr_file_path(c.chosen), c.written) << c.chosen;
    }
}

TEST_F(QrCodesTest, FetchSendsOneGetAndWritesBodyUnchanged) {
    // The length is passed because the bytes contain a NUL, which would otherwise end the literal
    // early.
    const std::string png("\x89PNG\r\n\x1a\n\0body", 13);
    // The local server answers its one request with these bytes as the body.
    pc::testing::LocalHttpServer server({pc::testing::http_response("200 OK", "", png)});
    const QrImageAnswer answer = qr_image_request(server.url("/qr/qr.php?w=20&text=x?id=A1"));
    EXPECT_TRUE(qr_answer_usable(answer));
    EXPECT_EQ(answer.image.bytes, png);
    const std::string request = server.last_request();
    // rfind at position 0 tests that the request starts with this GET line, so the query string is
    // sent without encoding.
    EXPECT_EQ(request.rfind("GET /qr/qr.php?w=20&text=x?id=A1 HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"),
              std::string::npos);

    pc::testing::TempFolder folder;
    const std::string path = folder.file("a.png");
    ASSERT_EQ(write_qr_file(path, answer.image).error, 0);
    EXPECT_EQ(pc::testing::read_whole_file(path), png);
    // Writing an empty image over a full one leaves an empty file, which shows the file is
    // truncated rather than appended to.
    ASSERT_EQ(write_qr_file(path, QrImageFile{}).error, 0); // replaced, not appended
    EXPECT_EQ(pc::testing::read_whole_file(path), "");
    // A path under a folder that does not exist fails the write, and that fault maps to the
    // missing-folder text.
    const FileWriteFault missing = write_qr_file(folder.file("missing/a.png"), answer.image);
    EXPECT_EQ(qr_save_failure_text(missing), gbk("二维码图片保存失败：保存的文件夹不存在。"));

    // A port with nothing listening gives an answer marked not received, which is never usable.
    const QrImageAnswer dead =
        qr_image_request("http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/");
    EXPECT_FALSE(dead.received);
    EXPECT_FALSE(qr_answer_usable(dead));
}

TEST_F(QrCodesTest, OpenIdStatementsAsSent) {
    // notification maps to column openid and summary to push_openid.
    EXPECT_EQ(openid_column(OpenIdColumn::notification), "openid");
    EXPECT_EQ(openid_column(OpenIdColumn::summary), "push_openid");
    // The read filters the configuration table by shop id and provider; the quote in A'1 is
    // escaped.
    EXPECT_EQ(current_openid_statement(conn, p, OpenIdColumn::summary, "A'1"),
              "select push_openid from zqv_shop_tools where shopid = 'A\\'1' and cj_name = 'p' order by "
              "openid ASC");
    EXPECT_EQ(
        store_openid_statement(conn, p, OpenIdColumn::notification, "A1", "abc"),
        "update zqv_shop_tools set openid='abc' where shopid = 'A1' and cj_name = 'p' AND HEX(cj_name) = "
        "HEX('p')");
    EXPECT_EQ(store_openid_statement(conn, p, OpenIdColumn::summary, "A1", "a'c"),
              "update zqv_shop_tools set push_openid='a\\'c' where shopid = 'A1' and cj_name = 'p' AND "
              "HEX(cj_name) = HEX('p')");
}

TEST_F(QrCodesTest, OpenIdReadAndStoredPerColumn) {
    // A1's openid was never set, so the notification read is empty while the summary read gives
    // old.
    EXPECT_EQ(load_openid(conn, p, OpenIdColumn::notification, "A1"), "");
    EXPECT_EQ(load_openid(conn, p, OpenIdColumn::summary, "A1"), "old");
    EXPECT_EQ(load_openid(conn, p, OpenIdColumn::summary, "B2"), ""); // no configuration row
    ASSERT_EQ(store_openid(conn, p, OpenIdColumn::notification, "A1", "abc"), OpenIdStore::stored);
    // Only the chosen column changes: openid becomes abc and push_openid keeps old.
    EXPECT_EQ(scalar("SELECT CONCAT(openid, '|', push_openid) FROM zqv_shop_tools WHERE shopid = 'A1'"),
              "abc|old");
    // The same OPENID again still finds its row; a merchant of the provider without configuration row
    // has nothing to hold it.
    EXPECT_EQ(store_openid(conn, p, OpenIdColumn::notification, "A1", "abc"), OpenIdStore::stored);
    EXPECT_EQ(store_openid(conn, p, OpenIdColumn::summary, "B2", "y"), OpenIdStore::no_config);
    // The empty shop id (no row chosen) is no merchant's: refused, and the rows with an empty shop id
    // keep their OPENID; likewise another provider's merchant.
    EXPECT_EQ(store_openid(conn, p, OpenIdColumn::summary, "", "x"), OpenIdStore::no_merchant);
    // The refused store leaves the empty-shop-id row's push_openid empty.
    EXPECT_EQ(scalar("SELECT push_openid FROM zqv_shop_tools WHERE shopid = ''"), "");
    EXPECT_EQ(load_openid(conn, pc::test::main_account_of("q"), OpenIdColumn::summary, "A1"), "");
    // q does not own A1, so the store answers not_own, and the next check shows push_openid still
    // old.
    EXPECT_EQ(store_openid(conn, pc::test::main_account_of("q"), OpenIdColumn::summary, "A1", "x"),
              OpenIdStore::not_own);
    EXPECT_EQ(scalar("SELECT push_openid FROM zqv_shop_tools WHERE shopid = 'A1'"), "old");
    DbConnection none;
    // With no connection the store reports failed and the load gives nullopt.
    EXPECT_EQ(store_openid(none, p, OpenIdColumn::notification, "A1", "z"), OpenIdStore::failed);
    EXPECT_EQ(load_openid(none, p, OpenIdColumn::notification, "A1"), std::nullopt);
}
