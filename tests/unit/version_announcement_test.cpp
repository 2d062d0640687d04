/*
 * Covers the start-up network calls. `version_differs` compares a fetched body with a build stamp.
 * `fetch_version_text` and `fetch_announcement` send GETs to a `LocalHttpServer` that replays
 * canned responses. `read_announcement` turns a JSON body into an `Announcement` whose caption and
 * link fall back to empty strings. Failed, oversized or unreachable fetches are expected to give
 * empty values rather than errors.
 */
#include "core/gbk_text.h"
#include "local_http_server.h"
#include "net/json_object.h"
#include "net/version_announcement.h"

#include <gtest/gtest.h>

using namespace pc;
using pc::testing::http_response;
using pc::testing::LocalHttpServer;

TEST(VersionCheck, Differs) {
    const std::string stamp = "201808011249";
    // The body is compared only up to its first NUL, so the 21-byte case (the stamp, a NUL, then
    // "trailing") matches. A trailing CRLF, a leading space, a missing last digit or an empty body
    // each count as a different version.
    struct Case {
        std::string body;
        bool differs;
    } cases[] = {
        {"201808011249", false},
        {"201808011249\r\n", true},
        {std::string("201808011249\0trailing", 21), false},
        {"", true},
        {" 201808011249", true},
        {"20180801124", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(version_differs(c.body, stamp), c.differs) << c.body;
    }
}

TEST(VersionCheck, FetchesThePlainBody) {
    LocalHttpServer server({http_response("200 OK", "Content-Type: text/html\r\n", "201808011249")});
    std::string body = fetch_version_text(server.url("/fuwu.php"));
    EXPECT_EQ(body, "201808011249");
    EXPECT_FALSE(version_differs(body, "201808011249"));
    // The first 23 bytes are the 22-character request line "GET /fuwu.php HTTP/1.1" plus its CR,
    // so the path is sent unchanged over HTTP/1.1.
    EXPECT_EQ(server.last_request().substr(0, 23), "GET /fuwu.php HTTP/1.1\r");
}

TEST(VersionCheck, DeadHostGivesAnEmptyBody) {
    // A connection that cannot be made gives an empty string rather than an exception.
    const std::string url = "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/fuwu.php";
    EXPECT_EQ(fetch_version_text(url), "");
}

TEST(Announcement, ReadsNameAndUrl) {
    // Any body that is not a JSON object (empty, an HTML error page, an array) gives an empty
    // caption and link. A numeric name becomes text, so 12.5 reads as "12.5". A null url gives no
    // link, GBK bytes pass through unchanged, and a NUL ends the body before the garbage after it.
    struct Case {
        std::string body;
        std::string caption;
        std::string link;
    } cases[] = {
        {R"({"name":"A","url":"http://b/"})", "A", "http://b/"},
        {R"({"name":"A"})", "A", ""},
        {"{}", "", ""},
        {"", "", ""},
        {"<html>502 Bad Gateway</html>", "", ""},
        {R"(["A","B"])", "", ""},
        {R"({"name":12.5,"url":null,"other":1})", "12.5", ""},
        {gbk(R"({"name":"今日公告","url":"http://x/gg?id=1"})"), gbk("今日公告"), "http://x/gg?id=1"},
        {std::string("{\"name\":\"A\"}\0garbage", 21), "A", ""},
    };
    // One JsonObject is reused for every case and must serialise as {} after each read, so no
    // field from one body carries into the next.
    JsonObject json;
    for (const auto& c : cases) {
        Announcement a = read_announcement(c.body, json);
        EXPECT_EQ(a.caption, c.caption) << c.body;
        EXPECT_EQ(a.link, c.link) << c.body;
        EXPECT_EQ(json.to_json(), "{}");
    }
}

TEST(Announcement, LinkOpensWebAddressesOnly) {
    // A link survives only if it begins with an http: or https: scheme in any letter case.
    // "http:relative" passing shows that only the scheme is checked. A leading space, another
    // scheme or a bare word empties the link but still leaves the caption.
    struct Case {
        std::string url;
        bool kept;
    } cases[] = {
        {"http://www.example.com/n/1", true},
        {"HTTPS://www.example.com/", true},
        {"http:relative", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://host/x", false},
        {" http://x/", false},
        {"B", false},
        {"", false},
    };
    JsonObject json;
    for (const auto& c : cases) {
        Announcement a = read_announcement(R"({"name":"A","url":")" + c.url + "\"}", json);
        EXPECT_EQ(a.caption, "A");
        EXPECT_EQ(a.link, c.kept ? c.url : "") << c.url;
    }
}

TEST(StartUpFetches, BodiesOverTheirLimitsCountAsFailed) {
    const std::string stamp = "201808011249";
    const std::string announcement = R"({"name":"A","url":"http://x/"})";
    struct Case {
        std::string name;
        std::string body;
        bool kept;
    } cases[] = {
        {"version at its limit", stamp + std::string(kVersionTextLimit - stamp.size(), ' '), true},
        {"version over it", stamp + std::string(kVersionTextLimit - stamp.size() + 1, ' '), false},
        {"announcement at its limit",
         announcement + std::string(kAnnouncementLimit - announcement.size(), ' '), true},
        {"announcement over it",
         announcement + std::string(kAnnouncementLimit - announcement.size() + 1, ' '), false},
    };
    for (const auto& c : cases) {
        LocalHttpServer server({http_response("200 OK", "", c.body)});
        // The case name alone decides which of the two fetches runs.
        if (c.name.starts_with("version")) {
            EXPECT_EQ(fetch_version_text(server.url("/fuwu.php")), c.kept ? c.body : "") << c.name;
        } else {
            EXPECT_EQ(fetch_announcement(server.url("/q_pay/gg.php")).caption, c.kept ? "A" : "") << c.name;
        }
    }
}

TEST(Announcement, FetchedFromTheServer) {
    const std::string body = gbk(R"({"name":"系统维护通知","url":"http://www.example.com/n/1"})");
    LocalHttpServer server(
        {http_response("200 OK", "Content-Type: application/json; charset=gbk\r\n", body)});
    Announcement a = fetch_announcement(server.url("/q_pay/gg.php"));
    EXPECT_EQ(a.caption, gbk("系统维护通知"));
    EXPECT_EQ(a.link, "http://www.example.com/n/1");
    // 28 bytes covers the 26-character request line plus its CRLF.
    EXPECT_EQ(server.last_request().substr(0, 28), "GET /q_pay/gg.php HTTP/1.1\r\n");
}

// Both caption and link stay empty when the server cannot be reached.
TEST(Announcement, DeadHostGivesNothing) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/q_pay/gg.php";
    Announcement a = fetch_announcement(url);
    EXPECT_EQ(a.caption, "");
    EXPECT_EQ(a.link, "");
}
