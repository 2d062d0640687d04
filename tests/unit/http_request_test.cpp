/*
 * Drives http_request and http_get against a local server that records each raw request and
 * answers with scripted replies, with a callback's reply, or by writing to the connection
 * directly. The checks cover the exact request text built from the address, method, body and
 * caller headers; the cookie and header text handed back through out-pointers; how redirects are
 * followed; and what counts as a failed fetch. Each failure checked here gives an empty result and
 * fills headers_back with 5000 spaces.
 */
#include "local_http_server.h"
#include "net/http_request.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace pc;
using pc::testing::http_response;
using pc::testing::HttpConnection;
using pc::testing::LocalHttpServer;

namespace {

// The User-Agent sent when the caller's headers name none.
const std::string kAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// The head of a raw request, without its empty line and body.
std::string head_of(const std::string& request) {
    // Without a blank line, find gives npos and the whole text counts as the head.
    return request.substr(0, request.find("\r\n\r\n"));
}

std::string body_of(const std::string& request) {
    std::size_t end = request.find("\r\n\r\n");
    // The 4 skips the CRLF CRLF that ends the head.
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

bool has_line(const std::string& request, const std::string& line) {
    // Wrapping the head in CRLF on both sides lets the first and last lines match too, and only a
    // whole line matches, never the start of a longer one.
    return ("\r\n" + head_of(request) + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
}

} // namespace

TEST(HttpRequest, PlainGetSendsExactlyTheStandardLines) {
    const std::string reply = http_response("200 OK", "X-Any: 1\r\n", "201808011249");
    LocalHttpServer server({reply});
    const std::string url = server.url("/fuwu.php");
    std::string headers_back = "untouched";
    std::string cookies_back = "untouched";

    // The arguments after the method are the text body, the cookies to send, the cookies out, the
    // caller headers and the headers out; a nullopt cookie set sends no Cookie line.
    std::string body = http_request(url, 0, "", std::nullopt, &cookies_back, "", &headers_back);

    EXPECT_EQ(body, "201808011249");
    // With no caller headers the request is exactly these lines in this order, with Referer set to
    // the address itself.
    EXPECT_EQ(server.last_request(), "GET /fuwu.php HTTP/1.1\r\n"
                                     "Host: 127.0.0.1:" +
                                         std::to_string(server.port()) +
                                         "\r\n"
                                         "User-Agent: " +
                                         kAgent +
                                         "\r\n"
                                         "Accept: */*\r\n"
                                         "Referer: " +
                                         url +
                                         "\r\n"
                                         "Accept-Language: zh-cn\r\n\r\n");
    // headers_back receives the whole reply head, blank line included, and drops only the 12-byte
    // body.
    EXPECT_EQ(headers_back, reply.substr(0, reply.size() - 12));
    // With no Set-Cookie in the reply, cookies_back is overwritten with an empty string rather
    // than left as it was.
    EXPECT_EQ(cookies_back, "");
}

TEST(HttpRequest, AddressForms) {
    LocalHttpServer server({http_response("200 OK", "", "ok")});
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string url;
        std::string request_line;
    } cases[] = {
        {"HTTP://127.0.0.1:" + port + "/A?b=C", "GET /A?b=C HTTP/1.1"},
        {"127.0.0.1:" + port + "/x", "GET /x HTTP/1.1"},
        {"http://127.0.0.1:" + port, "GET / HTTP/1.1"},
        {"http://127.0.0.1:" + port + "/a b", "GET /a%20b HTTP/1.1"},
        {"http://127.0.0.1:" + port + "/p?q=1#part", "GET /p?q=1#part HTTP/1.1"},
    };
    // The scheme may be in any case or missing, a bare host gets the path /, a space is sent as
    // %20 and a fragment stays in the request line; Referer keeps the address as given.
    for (const auto& c : cases) {
        EXPECT_EQ(http_request(c.url), "ok") << c.url;
        std::string request = server.last_request();
        EXPECT_EQ(request.substr(0, request.find("\r\n")), c.request_line);
        EXPECT_TRUE(has_line(request, "Referer: " + c.url)) << request;
    }
}

TEST(HttpRequest, CallerHeadersAreNormalisedAndSentInOrder) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    // With the twelfth argument false, no standard line but Host is added, so the head shows only
    // how the caller's text was reworked.
    http_request(server.url(), 0, "", std::nullopt, nullptr,
                 "x-token: 1\r\nbroken\r\nx-b: a: b\r\nuser-agent: Foo", nullptr, false, "", "", true, false);
    const std::string request = server.last_request();
    // Each name is capitalised after every dash, a line without a colon is dropped, a value
    // holding a second colon is emptied, and the remaining lines keep their order.
    EXPECT_EQ(head_of(request), "GET / HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" +
                                    std::to_string(server.port()) +
                                    "\r\n"
                                    "X-Token: 1\r\n"
                                    "X-B: \r\n"
                                    "User-Agent: Foo");
}

TEST(HttpRequest, EmptyHeaderValuesKeepTheirSpace) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    http_request(server.url(), 0, "", std::nullopt, nullptr,
                 "x-a: 1: 2\r\nx-b: 3: 4\r\nuser-agent: Foo\r\nx-c: 5: 6", nullptr, false, "", "", true,
                 false);
    // An emptied value still keeps the space after its colon, on the last line as on the others.
    EXPECT_EQ(head_of(server.last_request()), "GET / HTTP/1.1\r\n"
                                              "Host: 127.0.0.1:" +
                                                  std::to_string(server.port()) +
                                                  "\r\n"
                                                  "X-A: \r\n"
                                                  "X-B: \r\n"
                                                  "User-Agent: Foo\r\n"
                                                  "X-C: ");
}

TEST(HttpRequest, UserAgentFromCallerHeaders) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    http_request(server.url(), 0, "", std::nullopt, nullptr, "user-agent: Foo");
    const std::string request = server.last_request();
    EXPECT_TRUE(has_line(request, "User-Agent: Foo"));
    // The caller's User-Agent replaces the default one rather than adding a second line.
    EXPECT_EQ(request.find(kAgent), std::string::npos);
}

TEST(HttpRequest, PostSendsTheTextBodyWithAFormType) {
    LocalHttpServer server({http_response("200 OK", "", "done")});
    // Method 1 is POST; the text body goes with the form type and its length, here 3.
    EXPECT_EQ(http_request(server.url("/p"), 1, "a=1"), "done");
    const std::string request = server.last_request();
    EXPECT_EQ(body_of(request), "a=1");
    EXPECT_TRUE(has_line(request, "Content-Type: application/x-www-form-urlencoded"));
    EXPECT_TRUE(has_line(request, "Content-Length: 3"));
}

TEST(HttpRequest, LargeBodyBytesGoWithoutExpect) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    // 3 << 19 is 1572864 bytes with a NUL at index 7, so the check shows the body is sent by its
    // length, past the NUL, and with no Expect line.
    std::string bytes(3 << 19, 'z');
    bytes[7] = '\0';
    // The byte body given as the ninth argument takes the place of the text body.
    http_request(server.url(), 1, "ignored", std::nullopt, nullptr, "", nullptr, false, bytes);
    const std::string request = server.last_request();
    EXPECT_EQ(body_of(request), bytes);
    EXPECT_EQ(request.find("Expect:"), std::string::npos);
}

TEST(HttpRequest, OtherMethodsSendTheBodyWithoutAFormType) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    const std::pair<int, std::string> methods[] = {{2, "HEAD"},   {3, "PUT"},   {4, "OPTIONS"},
                                                   {5, "DELETE"}, {6, "TRACE"}, {7, "CONNECT"}};
    // Methods 2 to 7 send the text body too, HEAD included, but never a Content-Type.
    for (const auto& [method, name] : methods) {
        http_request(server.url("/m"), method, "k=v");
        const std::string request = server.last_request();
        EXPECT_EQ(request.substr(0, request.find("\r\n")), name + " /m HTTP/1.1");
        EXPECT_EQ(body_of(request), "k=v") << request;
        EXPECT_EQ(request.find("Content-Type"), std::string::npos) << request;
    }
}

TEST(HttpRequest, HeadReturnsTheHeadersWithoutWaitingForABody) {
    // A HEAD answer announces a length but carries no body.
    LocalHttpServer server({"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n"});
    std::string headers_back;
    // The reply announces 99 bytes and sends none; the call returns an empty result instead of
    // waiting for them, and headers_back holds the head.
    EXPECT_EQ(http_request(server.url("/h"), 2, "k=v", std::nullopt, nullptr, "", &headers_back), "");
    EXPECT_EQ(headers_back, "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n");
    EXPECT_EQ(server.last_request().substr(0, 17), "HEAD /h HTTP/1.1\r");
}

TEST(HttpRequest, MethodOutOfRangeIsAGetWithoutBody) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    http_request(server.url("/g"), 9, "a=1");
    const std::string request = server.last_request();
    // Method 9 is none of the named ones and becomes a GET without a body; the H as the eighteenth
    // character shows that Host follows the request line directly.
    EXPECT_EQ(request.substr(0, 18), "GET /g HTTP/1.1\r\nH");
    EXPECT_EQ(body_of(request), "");
    EXPECT_EQ(request.find("Content-"), std::string::npos);
}

TEST(HttpRequest, CookiesGivenEmpty) {
    LocalHttpServer server(
        {http_response("200 OK",
                       "Set-Cookie: a=1; path=/\r\n"
                       "Set-Cookie: gone=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n"
                       "Set-Cookie: a=1\r\n"
                       "Set-Cookie: b=2\r\n",
                       "")});
    std::string cookies_back;
    // An empty cookie set sends no Cookie line; the reply's cookies come back with their
    // attributes stripped, the repeated a=1 only once, and the cookie that expired in 1970 left
    // out.
    http_request(server.url(), 0, "", std::string(), &cookies_back);
    EXPECT_EQ(cookies_back, "a=1; b=2");
    EXPECT_EQ(server.last_request().find("Cookie"), std::string::npos);
}

TEST(HttpRequest, CookiesMergeWithTheResponse) {
    LocalHttpServer server(
        {http_response("200 OK", "Set-Cookie: a=3; path=/\r\nSet-Cookie: b=deleted\r\n", "")});
    std::string cookies_back;
    http_request(server.url(), 0, "", std::string("a=1; b=2"), &cookies_back);
    // When merged, the reply's a=3 replaces a=1 and b=deleted removes b from the set.
    EXPECT_EQ(cookies_back, "a=3");
    EXPECT_TRUE(has_line(server.last_request(), "Cookie: a=1; b=2"));

    // Without merging only what the response set comes back.
    http_request(server.url(), 0, "", std::string("a=1; b=2"), &cookies_back, "", nullptr, false, "", "",
                 false);
    // When not merged, the reply's cookies come back in their order, the deleted one included, and
    // nothing of the sent set.
    EXPECT_EQ(cookies_back, "a=3; b=deleted");
}

TEST(HttpRequest, ResponseWithoutCookies) {
    LocalHttpServer server({http_response("200 OK", "", "")});
    std::string cookies_back = "x";
    http_request(server.url(), 0, "", std::nullopt, &cookies_back);
    EXPECT_EQ(cookies_back, "");
}

TEST(HttpRequest, HeaderBlockOverTheBufferIsReturnedAsSpaces) {
    const std::string filler = "X-Filler: " + std::string(5000, 'f') + "\r\n";
    LocalHttpServer server({http_response("200 OK", "Set-Cookie: a=1\r\n" + filler, "still read")});
    std::string headers_back;
    std::string cookies_back = "x";
    EXPECT_EQ(http_request(server.url(), 0, "", std::nullopt, &cookies_back, "", &headers_back),
              "still read");
    // The 5000-byte filler pushes the head past what headers_back can carry, so it comes back as
    // 5000 spaces and no cookie is taken from it, while the body is still returned.
    EXPECT_EQ(headers_back, std::string(5000, ' '));
    EXPECT_EQ(cookies_back, "");
}

TEST(HttpRequest, NoRedirectReturnsTheRedirectItself) {
    LocalHttpServer server({http_response("302 Found", "Location: /next\r\n", "moved"),
                            http_response("200 OK", "X-Final: 1\r\n", "arrived")});
    std::string headers_back;
    // With the eighth argument true the call stops at the first reply: its body, its Location
    // line, and a single request.
    EXPECT_EQ(http_request(server.url("/start"), 0, "", std::nullopt, nullptr, "", &headers_back, true),
              "moved");
    EXPECT_NE(headers_back.find("\r\nLocation: /next\r\n"), std::string::npos);
    EXPECT_EQ(server.requests().size(), 1u);

    // Followed, the last response is what comes back.
    LocalHttpServer follows({http_response("302 Found", "Location: /next\r\n", "moved"),
                             http_response("200 OK", "X-Final: 1\r\n", "arrived")});
    EXPECT_EQ(http_request(follows.url("/start"), 0, "", std::nullopt, nullptr, "", &headers_back),
              "arrived");
    EXPECT_EQ(headers_back.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_NE(headers_back.find("X-Final: 1"), std::string::npos);
    ASSERT_EQ(follows.requests().size(), 2u);
    // Following the redirect sends a GET for the Location path, and headers_back then holds only
    // the last reply's head.
    EXPECT_EQ(follows.requests()[1].substr(0, 15), "GET /next HTTP/");
}

TEST(HttpRequest, RedirectsKeepOrDropTheMethodAndBody) {
    struct Case {
        int method;
        std::string status;
        std::string next_method;
        bool keeps_body;
    } cases[] = {
        {1, "301 Moved Permanently", "GET", false},
        {1, "302 Found", "GET", false},
        {1, "303 See Other", "GET", false},
        {1, "307 Temporary Redirect", "POST", true},
        {1, "308 Permanent Redirect", "POST", true},
        {3, "301 Moved Permanently", "PUT", true},
        {5, "302 Found", "DELETE", true},
        {3, "303 See Other", "GET", false},
        {2, "303 See Other", "HEAD", false},
        {0, "303 See Other", "GET", false},
    };
    // POST turns into GET under 301, 302 and 303 but stays POST under 307 and 308; the other
    // methods keep themselves unless a 303 makes them GET, and HEAD stays HEAD.
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.method) + " " + c.status;
        LocalHttpServer server({http_response(c.status, "Location: /next\r\n", "moved"),
                                http_response("200 OK", "", "arrived")});
        const std::string body = http_request(server.url("/start"), c.method, "a=1", std::nullopt, nullptr,
                                              "X-Kept: 1\r\nContent-Type: text/plain");
        // A HEAD answer has no body, so that case returns empty even though the server replied
        // with a body.
        EXPECT_EQ(body, c.next_method == "HEAD" ? "" : "arrived") << name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u) << name;
        const std::string& next = requests[1];
        EXPECT_EQ(next.substr(0, next.find("\r\n")), c.next_method + " /next HTTP/1.1") << name;
        EXPECT_EQ(body_of(next), c.keeps_body ? "a=1" : "") << name;
        EXPECT_EQ(has_line(next, "Content-Length: 3"), c.keeps_body) << name;
        // The caller's Content-Type goes with the body and is dropped when the body is, while
        // other caller headers are always carried over.
        EXPECT_EQ(has_line(next, "Content-Type: text/plain"), c.keeps_body) << name;
        EXPECT_TRUE(has_line(next, "X-Kept: 1")) << name;
    }
}

TEST(HttpRequest, TenRedirectsAreFollowedAnEleventhIsALoop) {
    for (const int redirects : {10, 11}) {
        int answered = 0;
        LocalHttpServer server([&answered, redirects](const std::string&) {
            // The first redirects requests each get a 302 and any later request a 200, so
            // redirects is the number of hops before the final page.
            return ++answered <= redirects ? http_response("302 Found", "Location: /loop\r\n", "hop")
                                           : http_response("200 OK", "", "arrived");
        });
        std::string headers_back;
        const std::string body =
            http_request(server.url("/loop"), 0, "", std::nullopt, nullptr, "", &headers_back);
        // Both runs stop at 11 requests: ten hops plus the final page are fetched, and an eleventh
        // redirect is not followed.
        EXPECT_EQ(server.requests().size(), 11u) << redirects;
        if (redirects == 10) {
            EXPECT_EQ(body, "arrived");
        } else {
            // Not the eleventh redirect page: no answer at all.
            EXPECT_EQ(body, "");
            EXPECT_EQ(headers_back, std::string(5000, ' '));
        }
    }
}

// Each answer a hostile or broken host can give. A transfer that does not end cleanly, and a
// redirect that cannot be followed, is no answer: never the part of a body that came, nor a
// redirect page. An error page is a whole answer, told by its status.
TEST(HttpRequest, BrokenAnswersAreFailedFetches) {
    const std::string closes = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    struct Case {
        std::string name;
        std::function<void(const HttpConnection&)> answer; // none: nothing listens
        bool received;
        long status;
        std::string body;
    } cases[] = {
        {"whole", [](auto& c) { c.send(http_response("200 OK", "", "whole body")); }, true, 200,
         "whole body"},
        {"truncated body",
         [&](auto& c) { c.send(closes + "Content-Length: 100\r\n\r\n" + std::string(40, 'x')); }, false, 0,
         ""},
        {"reset connection",
         [&](auto& c) {
             c.send(closes + "\r\n" + std::string(40, 'x'));
             // The 40 bytes arrive, then after a pause the connection is reset, so the body, which
             // runs to the close, never ends cleanly.
             c.pause(100);
             c.reset();
         },
         false, 0, ""},
        {"bad chunk",
         [&](auto& c) {
             // zz is not a hexadecimal chunk size.
             c.send(closes + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n");
         },
         false, 0, ""},
        {"chunks cut short",
         [&](auto& c) { c.send(closes + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"); }, false, 0, ""},
        {"error page",
         [](auto& c) { c.send(http_response("500 Internal Server Error", "", "<h1>500</h1>")); }, true, 500,
         "<h1>500</h1>"},
        {"redirect to file:",
         [](auto& c) { c.send(http_response("302 Found", "Location: file:///etc/passwd\r\n", "moved")); },
         false, 0, ""},
        {"redirect to ftp:",
         [](auto& c) {
             c.send(http_response("301 Moved Permanently", "Location: ftp://127.0.0.1/a.png\r\n", "moved"));
         },
         false, 0, ""},
        {"redirect loop",
         [](auto& c) { c.send(http_response("302 Found", "Location: /again\r\n", "moved")); }, false, 0, ""},
        {"refused connection", nullptr, false, 0, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<LocalHttpServer> server;
        // A case without an answer leaves no server, so the request goes to closed_port and is
        // refused.
        std::string url = "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/";
        if (c.answer) {
            server = std::make_unique<LocalHttpServer>(
                [&c](const std::string&, const HttpConnection& connection) { c.answer(connection); });
            url = server->url();
        }
        // http_get reports received and the status apart from the body; received is false and the
        // status 0 for each failure, while a 500 page is received with its status.
        const HttpAnswer answer = http_get(url, "", {}, 1000);
        EXPECT_EQ(answer.received, c.received) << c.name;
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;

        std::string headers_back;
        // http_request gives the same body and fills headers_back with 5000 spaces exactly when
        // nothing was received.
        EXPECT_EQ(http_request(url, 0, "", std::nullopt, nullptr, "", &headers_back), c.body) << c.name;
        EXPECT_EQ(headers_back == std::string(5000, ' '), !c.received) << c.name;
    }
}

TEST(HttpRequest, BodiesOverTheLimitAreFailures) {
    const std::string within(1000, 'x');
    const std::string over(1001, 'x');
    // With Connection: close and no length, the body runs to the end of the connection.
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    struct Case {
        std::string name;
        std::string reply;
        std::string body;
    } cases[] = {
        {"at the limit", http_response("200 OK", "", within), within},
        {"announced over it", http_response("200 OK", "", over), ""},
        {"error page over it", http_response("500 Internal Server Error", "", over), ""},
        {"chunked over it", head + "Transfer-Encoding: chunked\r\n\r\n3e9\r\n" + over + "\r\n0\r\n\r\n", ""},
        {"unannounced over it", head + "\r\n" + over, ""},
        {"a redirect over it", http_response("302 Found", "Location: /x\r\n", over), ""},
    };
    // The last argument sets a 1000-byte limit: 1000 bytes pass and 1001 fail however they are
    // framed, the chunk size 3e9 being 1001 in hexadecimal. A 302 whose body is over the limit
    // also fails rather than being followed to the second reply.
    for (const auto& c : cases) {
        LocalHttpServer server({c.reply, http_response("200 OK", "", "redirected")});
        std::string headers_back;
        EXPECT_EQ(http_request(server.url(), 0, "", std::nullopt, nullptr, "", &headers_back, false, "", "",
                               true, true, {}, 1000),
                  c.body)
            << c.name;
        // Each case here that returns nothing is a failure, so the spaces go with exactly those
        // cases.
        EXPECT_EQ(headers_back == std::string(5000, ' '), c.body.empty()) << c.name;
    }
}

TEST(HttpRequest, ErrorPagesAreBodiesLikeAnyOther) {
    LocalHttpServer server({http_response("404 Not Found", "", "<h1>404</h1>")});
    // A 404 page comes back like any other body, with no sign that it was an error.
    EXPECT_EQ(http_request(server.url("/missing")), "<h1>404</h1>");
}

TEST(HttpRequest, DeadHostGivesNothing) {
    const std::string url = "http://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/fuwu.php";
    std::string headers_back;
    std::string cookies_back;
    // The given cookies are tidied even when no connection is made: the spaces around = go and the
    // repeated a=1 is kept once.
    EXPECT_EQ(http_request(url, 0, "", std::string("a = 1; a=1"), &cookies_back, "", &headers_back), "");
    EXPECT_EQ(headers_back, std::string(5000, ' '));
    EXPECT_EQ(cookies_back, "a=1");
    // A host part that cannot be a host name is never looked up.
    EXPECT_EQ(http_request("http://bad?x=1"), "");
}

TEST(HttpRequest, TimeLimitIsForSilenceNotForASlowRate) {
    // Three bytes 1.2 s apart: slower than a byte a second, but never silent for 2 s.
    LocalHttpServer slow([](const std::string&, const HttpConnection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\na");
        connection.pause(1200);
        connection.send("b");
        connection.pause(1200);
        connection.send("c");
    });
    // With HttpTimeouts{2, 2, 0} the transfer takes about 2.4 s in all, longer than either
    // 2-second limit, yet it succeeds because each gap is only 1.2 s.
    EXPECT_EQ(http_request(slow.url(), 0, "", std::nullopt, nullptr, "", nullptr, false, "", "", true, true,
                           HttpTimeouts{2, 2, 0}),
              "abc");

    // Silent halfway through the body: a failure, not the part that came.
    LocalHttpServer stalls([](const std::string&, const HttpConnection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nab");
        connection.hang();
    });
    std::string headers_back;
    EXPECT_EQ(http_request(stalls.url(), 0, "", std::nullopt, nullptr, "", &headers_back, false, "", "", true,
                           true, HttpTimeouts{1, 1, 0}),
              "");
    EXPECT_EQ(headers_back, std::string(5000, ' '));
}

TEST(HttpRequest, TotalTimeLimitCoversTheRedirects) {
    // Each answer comes after 400 ms and redirects again: the whole call ends with the limit.
    LocalHttpServer server([](const std::string&, const HttpConnection& connection) {
        connection.pause(400);
        connection.send(http_response("302 Found", "Location: /again\r\n", "moved"));
    });
    // With a 1-second total limit and 400 ms per answer, at most three requests fit: the third
    // answer would come only at about 1.2 s.
    EXPECT_EQ(http_request(server.url(), 0, "", std::nullopt, nullptr, "", nullptr, false, "", "", true, true,
                           HttpTimeouts{1, 1, 1}),
              "");
    EXPECT_LE(server.requests().size(), 3u);
}

TEST(HttpRequest, SilentHostIsGivenUpAfterTheTimeLimit) {
    // The true argument gives a server that never answers; all three limits are 1 s here.
    LocalHttpServer server({}, true);
    std::string headers_back;
    EXPECT_EQ(http_request(server.url(), 0, "", std::nullopt, nullptr, "", &headers_back, false, "", "", true,
                           true, HttpTimeouts{1, 1, 1}),
              "");
    EXPECT_EQ(headers_back, std::string(5000, ' '));
}

TEST(HttpRequest, ProxyCarriesTheRequest) {
    LocalHttpServer proxy({http_response("200 OK", "", "via proxy")});
    const std::string proxy_address = "127.0.0.1:" + std::to_string(proxy.port());
    // never.invalid is never looked up: the proxy receives the full address, query and fragment
    // included, in the request line.
    EXPECT_EQ(http_request("http://never.invalid/x?y=1#f", 0, "", std::nullopt, nullptr, "", nullptr, false,
                           "", proxy_address),
              "via proxy");
    const std::string request = proxy.last_request();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET http://never.invalid/x?y=1#f HTTP/1.1");

    // An https address goes through the proxy too, tunnelled.
    LocalHttpServer tunnel({"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"});
    http_request("https://never.invalid/x", 0, "", std::nullopt, nullptr, "", nullptr, false, "",
                 "127.0.0.1:" + std::to_string(tunnel.port()));
    // For https the proxy gets a CONNECT to the host on port 443.
    EXPECT_EQ(tunnel.last_request().substr(0, 35), "CONNECT never.invalid:443 HTTP/1.1\r");
}

TEST(HttpRequest, ProxyOfAPlainAddressCarriesHttpOnly) {
    // Redirected to https, the request leaves the proxy behind.
    const std::string secure = "https://127.0.0.1:" + std::to_string(pc::testing::closed_port()) + "/s";
    LocalHttpServer proxy({http_response("302 Found", "Location: " + secure + "\r\n", "moved")});
    http_request("http://never.invalid/a", 0, "", std::nullopt, nullptr, "", nullptr, false, "",
                 "127.0.0.1:" + std::to_string(proxy.port()));
    // The redirect to the https address is not sent to the proxy, which sees only the first
    // request.
    EXPECT_EQ(proxy.requests().size(), 1u);
}

TEST(HttpRequest, DirectMeansDirectWhateverTheEnvironmentSays) {
    LocalHttpServer proxy({http_response("200 OK", "", "via proxy")});
    LocalHttpServer server({http_response("200 OK", "", "direct")});
    const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
    ::setenv("http_proxy", proxy_url.c_str(), 1);
    ::setenv("HTTP_PROXY", proxy_url.c_str(), 1);
    // An empty proxy argument means a direct connection even with both proxy variables set; they
    // are removed again before the checks so that later tests start without them.
    std::string body = http_request(server.url());
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    EXPECT_EQ(body, "direct");
    EXPECT_TRUE(proxy.requests().empty());
}
