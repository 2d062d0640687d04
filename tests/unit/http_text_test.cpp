/*
 * Unit tests pin down the text helpers used to build and read HTTP traffic: marker searches,
 * header-name normalising, cookie parsing and merging, URL splitting, and the request plan that
 * plan_http_request assembles from a URL, method number, body, cookies, headers and proxy. Each
 * test feeds fixed inputs and compares them with exact expected strings, so each expectation
 * records an edge case the helpers must keep. Examples are byte-wise searches that skip the second
 * byte of a GBK pair, and the fallback to GET for unknown method numbers. The plan tests also fix
 * build_header_text's default header order and the flag word.
 */
#include "core/gbk_text.h"
#include "net/http_plan.h"
#include "net/http_text.h"
#include "net/http_url.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(HttpText, BetweenAndBefore) {
    EXPECT_EQ(text_between("a[1]b[2]", "[", "]"), "1");
    // The start position counts from 1, so 4 begins at the "]" after "1" and the next "[" found is
    // the one before "2".
    EXPECT_EQ(text_between("a[1]b[2]", "[", "]", 4), "2");
    // A start of 0 behaves like the default and searches from the beginning.
    EXPECT_EQ(text_between("a[1]b[2]", "[", "]", 0), "1");
    // An empty span and a miss both give an empty result, so the two cannot be told apart from the
    // return value.
    EXPECT_EQ(text_between("x<<>>", "<<", ">>"), "");
    // With either marker missing, the result is empty rather than the rest of the text.
    EXPECT_EQ(text_between("a[1", "[", "]"), "");
    EXPECT_EQ(text_between("a1]", "[", "]"), "");
    // The right marker is looked for after the left one, not inside it.
    EXPECT_EQ(text_between("ab-cd-", "-", "-"), "cd");
    // The fifth argument makes the marker match ignore letter case; a start of 1 still finds a
    // marker at the very first character. The returned text keeps its leading space.
    EXPECT_EQ(text_between("User-Agent: X\r\n", "user-agent:", "\r\n", 1, true), " X");
    // Without case folding, the lowercase marker misses the capitalised header name.
    EXPECT_EQ(text_between("User-Agent: X\r\n", "user-agent:", "\r\n"), "");
    // 丄 is 81 41: its second byte is no "A" to match.
    EXPECT_EQ(text_between("\x81\x41[A]", "A", "]"), "");
    // Multi-byte GBK markers and contents are matched as whole byte sequences.
    EXPECT_EQ(text_between(gbk("名称：店一；"), gbk("："), gbk("；")), gbk("店一"));

    // text_before returns everything from the beginning up to the first separator found at or
    // after the start position.
    EXPECT_EQ(text_before("a=1=2", "="), "a");
    // Start 3 is the "1", so the first "=" is skipped and the text up to the second one is
    // returned, still from the beginning.
    EXPECT_EQ(text_before("a=1=2", "=", 3), "a=1");
    // Without a separator the result is empty, not the whole text.
    EXPECT_EQ(text_before("a1", "="), "");
    EXPECT_EQ(text_before("Set-Cookie: a=1", ": "), "Set-Cookie");
}

TEST(HttpText, ValueAfterFirstColonAndCapitalise) {
    // The value is trimmed of spaces on both sides.
    EXPECT_EQ(value_after_first_colon("user-agent:  Foo "), "Foo");
    // Only the first colon splits; later colons stay in the value.
    EXPECT_EQ(value_after_first_colon("a: b: c"), "b: c");
    EXPECT_EQ(value_after_first_colon("no colon"), "");
    // Only a leading letter is upper-cased; a digit or an empty text comes back unchanged.
    EXPECT_EQ(capitalise_first("content"), "Content");
    EXPECT_EQ(capitalise_first("Type"), "Type");
    EXPECT_EQ(capitalise_first("1x"), "1x");
    EXPECT_EQ(capitalise_first(""), "");
}

TEST(HttpText, NormaliseHeaderNames) {
    // The expected outputs show the rules: each hyphen-separated word of a name is capitalised,
    // and a line without ": " drops itself and every line after it. A value that holds another ":
    // " is emptied, and input made only of line breaks gives "".
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"content-type: text/plain", "Content-Type: text/plain"},
        {"Accept-Language: zh-cn", "Accept-Language: zh-cn"},
        {"x-token: 1\r\nno separator\r\nAccept:*/*", "X-Token: 1"},
        {"x-b: a: b\r\nx-c: d", "X-B: \r\nX-C: d"},
        {"x-e: ", "X-E: "},
        {"", ""},
        {"\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalise_header_names(c.in), c.out) << c.in;
    }
}

TEST(HttpText, CookieNamesAndDuplicates) {
    // The name is the trimmed text before "=", or the whole item when there is no "="; a leading
    // "=" gives an empty name.
    EXPECT_EQ(cookie_name(" a =1"), "a");
    EXPECT_EQ(cookie_name("flag"), "flag");
    EXPECT_EQ(cookie_name("=x"), "");
    EXPECT_TRUE(has_cookie_named({"a=1", "b=2"}, "b"));
    // Names are compared whole, so "bb" does not count as "b".
    EXPECT_FALSE(has_cookie_named({"a=1", "bb=2"}, "b"));
    // A text that is absent gives 0, so 0 doubles as not found.
    EXPECT_EQ(index_of_text({"x", "y", "y"}, "y"), 2u);
    EXPECT_EQ(index_of_text({"x"}, "z"), 0u);
    // First occurrences are kept in their order and joined again with the separator; an item
    // without "=" is kept as is.
    EXPECT_EQ(remove_duplicate_items("a=1; b=2; a=1; c; b=2", "; "), "a=1; b=2; c");
    EXPECT_EQ(remove_duplicate_items("", "; "), "");
}

TEST(HttpText, MergeCookieTexts) {
    // The cases show the rules: new cookies come first, then old ones whose names the new text
    // lacks. A value of "deleted" drops the cookie on either side, and repeats are removed. For
    // example, old "b=2" is dropped because the new text names b, and new "b=deleted" removes b
    // altogether.
    struct Case {
        std::string old_text;
        std::string new_text;
        std::string merged;
    } cases[] = {
        {"a=1; b=2", "a=3; b=deleted", "a=3"},
        {"a=1; b=2", "", "a=1; b=2"},
        {"a=1; c=5", "b=2", "b=2; a=1; c=5"},
        {"", "a=1; a=1; x=deleted", "a=1"},
        // Spaces go everywhere, also inside values and as the full-width space.
        {"s = a b",
         "t=\xA1\xA1"
         "1",
         "t=1; s=ab"},
        {"a=1;a=1", "", "a=1"},
        {"a=deleted", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(merge_cookie_texts(c.old_text, c.new_text), c.merged) << c.old_text << " + " << c.new_text;
    }
}

TEST(HttpText, CookiesFromHeaders) {
    // Only lines starting with "Set-Cookie: " in this exact case are read. Each contributes the
    // text before its first ";", so attributes such as path and HttpOnly are dropped.
    const std::string block = "HTTP/1.1 200 OK\r\n"
                              "Set-Cookie: sid=abc; path=/; HttpOnly\r\n"
                              "set-cookie: lower=1\r\n"
                              "Set-Cookie: plain=2\r\n"
                              "X-Set-Cookie: no=3\r\n"
                              "Content-Length: 0\r\n\r\n";
    EXPECT_EQ(cookies_from_headers(block), "sid=abc; plain=2");
    EXPECT_EQ(cookies_from_headers("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), "");
    // A block with no header line at all yields no cookies.
    EXPECT_EQ(cookies_from_headers(std::string(5000, ' ')), "");
}

TEST(HttpUrl, Parts) {
    // Each case fixes all five helpers at once. The scheme is matched without case and the host is
    // lower-cased, but the path keeps its case, query and fragment. A URL without a scheme is read
    // as http, and ports default to 80 or 443. The port is taken from the leading digits, so
    // "12ab" gives 12 and an empty port gives 0. url_host with true keeps the port text as
    // written.
    struct Case {
        std::string url;
        std::string host;
        std::string host_with_port;
        int port;
        std::string path;
        bool https;
    } cases[] = {
        {"http://open.example.com/fuwu.php", "open.example.com", "open.example.com", 80, "/fuwu.php", false},
        {"https://Example.com", "example.com", "example.com", 443, "/", true},
        {"HTTP://HOST:8080/A?b=C", "host", "host:8080", 8080, "/A?b=C", false},
        {"host/x", "host", "host", 80, "/x", false},
        {"HTTPS://h:8443/p#f", "h", "h:8443", 8443, "/p#f", true},
        {"http://h:/p", "h", "h:", 0, "/p", false},
        {"http://h:12ab/p", "h", "h:12ab", 12, "/p", false},
        // The query that follows the host without a "/" stays in the host.
        {"http://h?x=1", "h?x=1", "h?x=1", 80, "/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url_host(c.url), c.host) << c.url;
        EXPECT_EQ(url_host(c.url, true), c.host_with_port) << c.url;
        EXPECT_EQ(url_port(c.url), c.port) << c.url;
        EXPECT_EQ(url_path(c.url), c.path) << c.url;
        EXPECT_EQ(url_is_https(c.url), c.https) << c.url;
    }
}

TEST(HttpPlan, MethodNumbers) {
    const char* names[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    // Numbers 0 to 7 map to the names in this order.
    for (int m = 0; m < 8; ++m) {
        EXPECT_EQ(http_method_name(m), names[m]);
    }
    // Any number outside 0 to 7 falls back to GET.
    EXPECT_EQ(http_method_name(-1), "GET");
    EXPECT_EQ(http_method_name(8), "GET");
    EXPECT_EQ(http_method_name(9), "GET");
    // An unknown method number plans a GET, so the body "x=1" is neither sent nor announced with a
    // Content-Type.
    HttpPlan plan = plan_http_request("http://h/", 9, "x=1", std::nullopt, "", false, "", "", true);
    EXPECT_EQ(plan.method_name, "GET");
    EXPECT_FALSE(plan.has_body);
    EXPECT_EQ(plan.header_text.find("Content-Type"), std::string::npos);
}

TEST(HttpPlan, PlainGetOfTheVersionPage) {
    const std::string url = "http://open.example.com/fuwu.php";
    // A plain GET takes host, port and path from the URL and uses the default user agent. The
    // completed header text is Accept, a Referer equal to the URL itself, and Accept-Language.
    HttpPlan plan = plan_http_request(url, 0, "", std::nullopt, "", false, "", "", true);
    EXPECT_EQ(plan.method_name, "GET");
    EXPECT_EQ(plan.host, "open.example.com");
    EXPECT_EQ(plan.port, 80);
    EXPECT_EQ(plan.path, "/fuwu.php");
    EXPECT_EQ(plan.flags, 0x80004010u);
    EXPECT_EQ(plan.user_agent, "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    EXPECT_EQ(plan.header_text, "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn");
    EXPECT_EQ(plan.proxy_list, "");
    EXPECT_FALSE(plan.has_body);
}

TEST(HttpPlan, FlagWord) {
    // The whole flag word is pinned for each mix of scheme, cookies and no-redirect. An empty
    // cookie string counts as given: it yields a different word from std::nullopt for the same
    // http URL.
    struct Case {
        std::string url;
        std::optional<std::string> cookies;
        bool no_redirect;
        std::uint32_t flags;
    } cases[] = {
        {"https://example.com", std::nullopt, false, 0x80800010u},
        {"http://h/", std::string(), false, 0x80084010u},
        {"http://h/", std::nullopt, true, 0x80204010u},
        {"HTTPS://h/", std::string("a=1"), true, 0x80A80010u},
    };
    for (const auto& c : cases) {
        HttpPlan plan = plan_http_request(c.url, 0, "", c.cookies, "", c.no_redirect, "", "", true);
        EXPECT_EQ(plan.flags, c.flags) << c.url;
        // secure() must agree with the kFlagSecure bit of the same word.
        EXPECT_EQ(plan.secure(), (c.flags & kFlagSecure) != 0);
    }
}

TEST(HttpPlan, UserAgent) {
    // An empty header text falls back to kDefaultUserAgent; a found value is trimmed.
    EXPECT_EQ(user_agent_from_headers(""), kDefaultUserAgent);
    EXPECT_EQ(user_agent_from_headers("user-agent: Foo"), "Foo");
    EXPECT_EQ(user_agent_from_headers("X-A: 1\r\nUser-Agent:  Bar \r\nX-B: 2"), "Bar");
    // A differently cased line is only found by the fallback, which reads after the first colon.
    EXPECT_EQ(user_agent_from_headers("X-A: 1\r\nuser-agent: Foo"), "1\r\nuser-agent: Foo");
}

TEST(HttpPlan, HeaderText) {
    // With complete set, missing headers are appended after the given lines in the order Accept,
    // Referer (the URL), Accept-Language, and for method 1 also a form Content-Type. A given
    // header suppresses its default. Method 3 gets no Content-Type. An empty header text with
    // cookies leaves a leading line break, cookie text already starting with "Cookie: " is not
    // prefixed again, and an empty cookie string adds nothing.
    struct Case {
        std::string headers;
        int method;
        std::optional<std::string> cookies;
        bool complete;
        std::string expected;
    } cases[] = {
        {"x-token: 1\r\nbroken\r\nx-b: a: b", 0, std::nullopt, false, "X-Token: 1\r\nX-B: "},
        {"accept: text/html", 0, std::nullopt, true,
         "Accept: text/html\r\nReferer: http://h/p\r\nAccept-Language: zh-cn"},
        {"Referer: r\r\nAccept-Language: en", 1, std::nullopt, true,
         "Referer: r\r\nAccept-Language: en\r\nAccept: */*\r\nContent-Type: "
         "application/x-www-form-urlencoded"},
        {"content-type: text/xml", 1, std::nullopt, true,
         "Content-Type: text/xml\r\nAccept: */*\r\nReferer: http://h/p\r\nAccept-Language: zh-cn"},
        {"", 3, std::nullopt, true, "Accept: */*\r\nReferer: http://h/p\r\nAccept-Language: zh-cn"},
        // The cookie line is appended after normalisation, as written.
        {"", 0, std::string("a=1; b=2"), false, "\r\nCookie: a=1; b=2"},
        {"X: 1", 0, std::string("Cookie: x-y=1"), false, "X: 1\r\nCookie: x-y=1"},
        {"X: 1", 0, std::string(), false, "X: 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build_header_text("http://h/p", c.method, c.headers, c.cookies, c.complete), c.expected)
            << c.headers;
    }
}

TEST(HttpPlan, BodyAndProxy) {
    // A POST sends its body text and sets has_body.
    HttpPlan post = plan_http_request("http://h/", 1, "a=1", std::nullopt, "", false, "", "", true);
    EXPECT_TRUE(post.has_body);
    EXPECT_EQ(post.body, "a=1");
    HttpPlan bytes =
        plan_http_request("http://h/", 5, "a=1", std::nullopt, "", false, std::string("\0b", 2), "", true);
    EXPECT_EQ(bytes.body, std::string("\0b", 2));
    EXPECT_EQ(bytes.header_text.find("Content-Type"), std::string::npos);
    // A GET sends no body even when body text or bytes are passed.
    HttpPlan get = plan_http_request("http://h/", 0, "a=1", std::nullopt, "", false, "b", "", true);
    EXPECT_FALSE(get.has_body);

    // For an http URL the proxy is written as "http=" plus the address; for https it is passed
    // through unchanged.
    EXPECT_EQ(plan_http_request("http://h/", 0, "", std::nullopt, "", false, "", "p:3128", true).proxy_list,
              "http=p:3128");
    EXPECT_EQ(plan_http_request("https://h/", 0, "", std::nullopt, "", false, "", "p:3128", true).proxy_list,
              "p:3128");
}
