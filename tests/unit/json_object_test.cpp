/*
 * Unit tests fix the behaviour of JsonObject, a handle on a JSON value that takes and returns GBK
 * text, and of the helpers js_number_text and json_text that turn numbers and values into compact
 * text. A value is parsed or built with the set, push and element calls, addressed by dotted paths
 * with [n] indexes, and read back through the get calls, type_of and to_json. Handles made with
 * copy() share one value, while get_object and element_object hand out copies of their own.
 * Parsing is bounded by kMaxJsonDepth, and edits that would nest deeper are refused.
 */
#include "core/gbk_text.h"
#include "net/json_object.h"
#include "net/json_text.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pc;

namespace {

// The parse result is ignored; tests check what the value holds afterwards instead.
JsonObject parsed(const std::string& text) {
    JsonObject json;
    json.parse(text);
    return json;
}

} // namespace

TEST(JsonText, NumbersInTheScriptsShortestForm) {
    // The cases follow the JavaScript number-to-string rules: shortest round-trip digits, exponent
    // form from 1e21 up and below 1e-6, negative zero as "0", and NaN as "NaN".
    struct Case {
        double value;
        std::string text;
    } cases[] = {
        {0.1, "0.1"},
        {100, "100"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {-2.5, "-2.5"},
        {0, "0"},
        {-0.0, "0"},
        {1.0 / 3, "0.3333333333333333"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {123e-20, "1.23e-18"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {12345.678, "12345.678"},
        {5e-324, "5e-324"},
        {1.2e21, "1.2e+21"},
        {NAN, "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(js_number_text(c.value), c.text);
    }
}

TEST(JsonText, CompactTextWithTheLibrarysEscapes) {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["z"] = "q\"b\\s/\b\t\n\f\r\x01\x1f\x7f";
    value["a"] = nlohmann::ordered_json::array({1.0, true, nullptr, std::nan(""), HUGE_VAL});
    value["c"] =
        "\xC2\x80\xC2\xAD\xD8\x80\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\xA8\xEF\xBB\xBF\xEF\xBF\xBF\xE4\xB8\xAD";
    EXPECT_EQ(json_text(value),
              "{\"z\":\"q\\\"b\\\\s/\\b\\t\\n\\f\\r\\u0001\\u001f\\u007f\","
              "\"a\":[1,true,null,null,null],"
              "\"c\":\"\\u0080\\u00ad\\u0600\xE2\x80\x8B\\u200c\\u2028\\ufeff\\uffff\xE4\xB8\xAD\"}");
}

TEST(JsonObject, AnnouncementUse) {
    JsonObject json;
    // A new object is an empty object named "da", and clear() brings it back to "{}".
    EXPECT_EQ(json.var_name(), "da");
    EXPECT_EQ(json.to_json(), "{}");
    EXPECT_TRUE(json.parse(R"({"name":"A","url":"B"})"));
    EXPECT_EQ(json.type_of("name"), JsonObject::kString);
    EXPECT_EQ(json.get_text("name"), "A");
    EXPECT_EQ(json.get_text("url"), "B");
    json.clear();
    EXPECT_EQ(json.to_json(), "{}");
}

TEST(JsonObject, ParseResults) {
    struct Case {
        std::string text;
        bool result;
        std::string json;
    } cases[] = {
        {"null", false, "null"},
        {"", false, ""},
        {"  \r\n", false, ""},
        {"{", false, "null"},
        {"alert(1)", false, "null"}, // script is never run
        {"[1, 2.50, 3e2]", true, "[1,2.5,300]"},
        {"0", true, "0"},
        {"false", true, "false"},
        {"\"s\"", true, "\"s\""},
        {R"({ "b" : 1, "a" : {"x": [ ]}, "b": 2 })", true, R"({"b":2,"a":{"x":[]}})"},
    };
    for (const auto& c : cases) {
        JsonObject json;
        EXPECT_EQ(json.parse(c.text), c.result) << c.text;
        EXPECT_EQ(json.to_json(), c.json) << c.text;
    }
}

TEST(JsonObject, GbkTextsInAndOut) {
    JsonObject json;
    EXPECT_TRUE(json.parse(gbk(R"({"name":"系统公告","esc":"\u516c\u544a","emoji":"\ud83d\ude00"})")));
    EXPECT_EQ(json.get_text("name"), gbk("系统公告"));
    EXPECT_EQ(json.get_text("esc"), gbk("公告"));
    EXPECT_EQ(json.get_text("emoji"), "?");
    EXPECT_EQ(json.get_json("name"), gbk("\"系统公告\""));
    json.set_text(gbk("名字"), gbk("店一"));
    EXPECT_EQ(json.get_text(gbk("名字")), gbk("店一"));
    std::vector<std::string> names;
    // The member set by name is counted with the parsed three and listed last.
    EXPECT_EQ(json.member_names(names), 4);
    EXPECT_EQ(names.back(), gbk("名字"));
}

TEST(JsonObject, MissingMembersAndTypes) {
    // A missing member reads as kNull, but a path that continues through a missing, null or string
    // member is kUnknown. has_key is false for members whose value is null.
    JsonObject json = parsed(R"({"s":"t","n":1.5,"b":true,"o":{"k":null},"a":[1,"x"],"z":null})");
    EXPECT_EQ(json.get_text("missing"), "");
    EXPECT_EQ(json.type_of("missing"), JsonObject::kNull);
    EXPECT_EQ(json.type_of("missing.child"), JsonObject::kUnknown);
    EXPECT_EQ(json.type_of("z.child"), JsonObject::kUnknown);
    EXPECT_EQ(json.type_of("s.length.x"), JsonObject::kUnknown);
    EXPECT_EQ(json.type_of("s"), JsonObject::kString);
    EXPECT_EQ(json.type_of("n"), JsonObject::kNumber);
    EXPECT_EQ(json.type_of("b"), JsonObject::kBoolean);
    EXPECT_EQ(json.type_of("o"), JsonObject::kObject);
    EXPECT_EQ(json.type_of("o.k"), JsonObject::kNull);
    EXPECT_EQ(json.type_of("a"), JsonObject::kArray);
    EXPECT_EQ(json.type_of("a[1]"), JsonObject::kString);
    // An empty path addresses the whole value.
    EXPECT_EQ(json.type_of(), JsonObject::kObject);
    EXPECT_EQ(json.type_of("[0]"), JsonObject::kUnknown); // the element rule cannot start with "["
    EXPECT_EQ(json.type_of("a..b"), JsonObject::kUnknown);
    EXPECT_TRUE(json.has_key("o"));
    EXPECT_FALSE(json.has_key("z"));
    EXPECT_FALSE(json.has_key("o.k"));
    EXPECT_FALSE(json.has_key("nothing.here"));
    EXPECT_EQ(json.get_text(""), "");
    // get_json tells a missing member ("") from a null one ("null").
    EXPECT_EQ(json.get_json("missing"), "");
    EXPECT_EQ(json.get_json("z"), "null");

    // On an array root a path may begin with an index, and a member can also be named in brackets
    // with quotes. An index past the end reads as "".
    JsonObject array = parsed("[10,[20,{\"k\":\"v\"}]]");
    EXPECT_EQ(array.get_text("[1][1].k"), "v");
    EXPECT_EQ(array.get_text("[1][1][\"k\"]"), "v");
    EXPECT_EQ(array.get_text("[0]"), "10");
    EXPECT_EQ(array.get_text("[5]"), "");
}

TEST(JsonObject, NumberTexts) {
    // get_text writes numbers with 13 significant digits and a three-digit exponent ("1e+021"),
    // while get_json keeps the shortest form. get_number gives 0 for a missing path or one that
    // goes through a number.
    JsonObject json = parsed(R"({"a":0.1,"b":100,"c":0.33333333333333333,"d":1e21,"e":-0})");
    EXPECT_EQ(json.get_text("a"), "0.1");
    EXPECT_EQ(json.get_text("b"), "100");
    EXPECT_EQ(json.get_text("c"), "0.3333333333333");
    EXPECT_EQ(json.get_text("d"), "1e+021");
    EXPECT_EQ(json.get_json("d"), "1e+21");
    EXPECT_EQ(json.get_number("a"), 0.1);
    EXPECT_EQ(json.get_number("missing"), 0);
    EXPECT_EQ(json.get_number("a.b"), 0);

    // set_number stores the value rounded to 13 significant digits, so 12345678901234567 is kept
    // as 12345678901230000. An infinite value is not stored at all.
    json.set_number("two_thirds", 2.0 / 3);
    EXPECT_EQ(json.get_json("two_thirds"), "0.6666666666667");
    json.set_number("big", 12345678901234567.0);
    EXPECT_EQ(json.get_json("big"), "12345678901230000");
    json.set_number("inf", HUGE_VAL);
    EXPECT_FALSE(json.has_key("inf"));
}

TEST(JsonObject, CountsAndNames) {
    // member_count counts object members or array elements, and gives 0 for scalars and missing
    // paths.
    EXPECT_EQ(parsed(R"({"a":1,"b":2})").member_count(), 2);
    EXPECT_EQ(parsed("[1,2,3]").member_count(), 3);
    JsonObject json = parsed(R"({"s":"text","o":{"b":1,"a":2},"l":[5,6]})");
    EXPECT_EQ(json.member_count("s"), 0);
    EXPECT_EQ(json.member_count("o"), 2);
    EXPECT_EQ(json.member_count("missing"), 0);
    // member_names first clears the vector: "stale" is gone. It fills in object names in order,
    // array indexes as decimal text, and nothing for a scalar.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(json.member_names(names, "o"), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(json.member_names(names, "l"), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(json.member_names(names, "s"), 0);
    EXPECT_TRUE(names.empty());
    // A name with a comma stays one name.
    EXPECT_EQ(parsed(R"({"a,b":1})").member_names(names), 1);
    EXPECT_EQ(names[0], "a,b");
}

TEST(JsonObject, SettingMembers) {
    JsonObject json;
    // A plain set_text stores the text as a JSON string, escaping backslashes.
    json.set_text("a", "it's \\n");
    EXPECT_EQ(json.to_json(), R"({"a":"it's \\n"})");
    // With the third argument true the text is parsed, and an empty text becomes an empty object
    // that later paths can descend into. Malformed JSON, whether through set_raw or a parsed
    // set_text, stores nothing, and neither does a path through a missing parent.
    json.set_text("o", "", true);
    json.set_text("o.x", R"({"k":[1]})", true);
    json.set_raw("r", "[true, null]");
    json.set_raw("bad", "{oops");
    json.set_text("bad2", "{oops", true);
    json.set_text("missing.child", "x");
    json.set_text("a", "replaced"); // keeps its place
    EXPECT_EQ(json.to_json(), R"({"a":"replaced","o":{"x":{"k":[1]}},"r":[true,null]})");
    EXPECT_EQ(json.get_text("o", true), R"({"x":{"k":[1]}})");
    EXPECT_EQ(json.get_text("a", true), "\"replaced\"");
    // Setting past the end of an array pads it with nulls: index 3 of a two-element array adds one
    // null and then 7. An index of 100000000 is refused, so the count stays 4.
    json.set_raw("r[3]", "7");
    EXPECT_EQ(json.get_json("r"), "[true,null,null,7]");
    json.set_raw("r[100000000]", "7");
    EXPECT_EQ(json.member_count("r"), 4);
}

TEST(JsonObject, ArraysAndElements) {
    JsonObject json = parsed(R"({"list":5})");
    // Pushing onto a non-array member replaces it with a one-element array, and pushing onto a
    // missing member creates one. A push through a missing parent, or of malformed JSON with
    // parsing on, does nothing.
    json.push("x", "list");
    EXPECT_EQ(json.to_json(), R"({"list":["x"]})");
    json.push("{\"k\":2}", "list", true);
    json.push("not json", "list", true);
    json.push("y", "fresh");
    json.push("z", "no.parent");
    EXPECT_EQ(json.to_json(), R"({"list":["x",{"k":2}],"fresh":["y"]})");
    EXPECT_EQ(json.element_text(1, "list", true), R"({"k":2})");
    EXPECT_EQ(json.element_text(0, "list"), "x");
    // An index past the end gives an empty text.
    EXPECT_EQ(json.element_text(9, "list"), "");
    JsonObject element = json.element_object(1, "list");
    EXPECT_EQ(element.get_text("k"), "2");
    element.set_number("k", 3);
    EXPECT_EQ(json.element_text(1, "list", true), R"({"k":2})"); // a copy of its own

    JsonObject whole = parsed("[1,2,3]");
    whole.push("4", "", true);
    // set_element replaces in place; a negative index is ignored, unlike remove_element.
    whole.set_element(0, "first");
    whole.set_element(1, "{\"n\":null}", true);
    whole.set_element(-1, "ignored");
    EXPECT_EQ(whole.to_json(), R"(["first",{"n":null},3,4])");
    whole.remove_element(1);
    EXPECT_EQ(whole.to_json(), R"(["first",3,4])");
    whole.remove_element(-1); // counted from the end, as splice does
    // An index past the end removes nothing.
    whole.remove_element(7);
    EXPECT_EQ(whole.to_json(), R"(["first",3])");

    JsonObject scalar = parsed("7");
    // Pushing onto a scalar root turns the root into an array.
    scalar.push("a");
    EXPECT_EQ(scalar.to_json(), R"(["a"])");
}

TEST(JsonObject, RemovePathElement) {
    JsonObject json = parsed(R"({"list":[1,2,3],"o":{"l":[4,5]},"s":"t"})");
    // Only a path ending in an index removes anything. A path with no index, an index on an object
    // root, an index into a string, or a missing member leaves the value unchanged.
    json.remove_path_element("list[1]");
    EXPECT_EQ(json.get_json("list"), "[1,3]");
    json.remove_path_element("o.l[0]");
    EXPECT_EQ(json.get_json("o"), R"({"l":[5]})");
    json.remove_path_element("list");
    json.remove_path_element("[0]");
    json.remove_path_element("s[0]");
    json.remove_path_element("missing[0]");
    EXPECT_EQ(json.to_json(), R"({"list":[1,3],"o":{"l":[5]},"s":"t"})");
}

TEST(JsonObject, WholeValueOperations) {
    JsonObject json = parsed("[1]");
    // kObject and kNull both reset to an empty object and kArray to an empty array, while kString
    // leaves the value as it was.
    json.reset_as(JsonObject::kObject);
    EXPECT_EQ(json.to_json(), "{}");
    json.reset_as(JsonObject::kArray);
    EXPECT_EQ(json.to_json(), "[]");
    json.reset_as(JsonObject::kString);
    EXPECT_EQ(json.to_json(), "[]");
    json.reset_as(JsonObject::kNull);
    EXPECT_EQ(json.to_json(), "{}");
    // set_value stores plain text as a JSON string, or the parsed value when asked. An empty text
    // with parsing on leaves the value unchanged.
    json.set_value("plain \"text\"");
    EXPECT_EQ(json.to_json(), R"("plain \"text\"")");
    json.set_value("[1,{}]", true);
    EXPECT_EQ(json.to_json(), "[1,{}]");
    json.set_value("", true);
    EXPECT_EQ(json.to_json(), "[1,{}]");
}

TEST(JsonObject, ObjectsFromPaths) {
    JsonObject json = parsed(R"({"a":{"b":[1,2]}})");
    JsonObject inner = json.get_object("a");
    EXPECT_EQ(inner.to_json(), R"({"b":[1,2]})");
    inner.push("3", "b", true);
    EXPECT_EQ(json.to_json(), R"({"a":{"b":[1,2]}})");
    // A missing path yields an object with no value: empty text and type kNull. A destroyed object
    // reports kUnknown instead.
    JsonObject missing = json.get_object("x.y");
    EXPECT_EQ(missing.to_json(), "");
    EXPECT_EQ(missing.type_of(), JsonObject::kNull);
}

TEST(JsonObject, CopiesShareTheValue) {
    JsonObject json = parsed(R"({"a":1})");
    // copy() shares the value, so a change through either handle shows in both.
    JsonObject other = json.copy();
    other.set_text("b", "x");
    EXPECT_EQ(json.to_json(), R"({"a":1,"b":"x"})");

    // Once the original is let go of, the copy still holds the value.
    json.destroy();
    EXPECT_EQ(json.to_json(), "");
    EXPECT_FALSE(json.parse("{}"));
    EXPECT_EQ(json.type_of(), JsonObject::kUnknown);
    EXPECT_EQ(other.get_text("b"), "x");

    // A parse gives the object a value of its own.
    JsonObject shared = other.copy();
    EXPECT_TRUE(shared.parse(R"({"new":1})"));
    EXPECT_EQ(other.to_json(), R"({"a":1,"b":"x"})");

    // So does start_engine, with an empty object; and it brings a destroyed object back.
    JsonObject restarted = other.copy();
    restarted.start_engine();
    EXPECT_EQ(restarted.to_json(), "{}");
    EXPECT_EQ(other.to_json(), R"({"a":1,"b":"x"})");
    json.start_engine();
    EXPECT_TRUE(json.parse(R"({"a":1})"));
}

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    // The size is reserved once, because the tests build texts of hundreds of thousands of
    // characters.
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::string nested_arrays(std::size_t depth) {
    return repeated("[", depth) + repeated("]", depth);
}

std::string nested_objects(std::size_t depth) {
    // depth levels of {"a": around the number 1, closed by as many braces.
    return repeated("{\"a\":", depth) + "1" + repeated("}", depth);
}

} // namespace

TEST(JsonObject, NestingDepthIsBounded) {
    // Parsing refuses any text nested deeper than kMaxJsonDepth, leaving "null", and accepts text
    // exactly at the limit. Brackets inside a string do not count toward depth, and width is not
    // limited. The wide object counts 2 members because its 100000 "k" keys collapse into one.
    struct Case {
        std::string name;
        std::string text;
        bool result;
        int members;
        std::string first; // path of the first member
    } cases[] = {
        {"100000 unclosed [", repeated("[", 100000), false, 0, ""},
        {"100000 nested arrays", nested_arrays(100000), false, 0, ""},
        {"100000 nested objects", nested_objects(100000), false, 0, ""},
        {"arrays one past the limit", nested_arrays(kMaxJsonDepth + 1), false, 0, ""},
        {"objects one past the limit", nested_objects(kMaxJsonDepth + 1), false, 0, ""},
        {"arrays at the limit", nested_arrays(kMaxJsonDepth), true, 1, "[0]"},
        {"objects at the limit", nested_objects(kMaxJsonDepth), true, 1, "a"},
        {"brackets inside a string", "[\"\\\"" + repeated("[{", 100000) + "\"]", true, 1, "[0]"},
        {"wide array", "[" + repeated("[0],", 100000) + "0]", true, 100001, "[0]"},
        {"wide object", "{" + repeated("\"k\":[[]],", 100000) + "\"z\":1}", true, 2, "k"},
    };
    for (const auto& c : cases) {
        JsonObject json;
        EXPECT_EQ(json.parse(c.text), c.result) << c.name;
        EXPECT_EQ(json.member_count(), c.members) << c.name;
        if (c.result) {
            // Written out, copied and read back whole.
            const std::string text = json.to_json();
            // The member at path first must appear inside the whole text, and the text must parse
            // back to itself.
            EXPECT_NE(text.find(json.get_object(c.first).to_json()), std::string::npos) << c.name;
            JsonObject again;
            EXPECT_TRUE(again.parse(text)) << c.name;
            EXPECT_EQ(again.to_json(), text) << c.name;
        } else {
            EXPECT_EQ(json.to_json(), "null") << c.name;
        }
    }
}

TEST(JsonObject, ChangesCannotNestPastTheLimit) {
    // Each round nests the whole value one level deeper, until the limit stops it.
    JsonObject json;
    for (std::size_t round = 0; round < kMaxJsonDepth + 10; ++round) {
        json.set_raw("a", json.to_json());
    }
    const std::string deepest = json.to_json();
    EXPECT_EQ(deepest, repeated("{\"a\":", kMaxJsonDepth - 1) + "{}" + repeated("}", kMaxJsonDepth - 1));
    const std::string path = repeated("a.", kMaxJsonDepth - 2) + "a";
    EXPECT_EQ(json.type_of(path), JsonObject::kObject);
    EXPECT_EQ(json.get_text(path, true), "{}");

    // Every way of putting a container at the bottom is refused; a plain text still fits.
    json.set_text(path + ".b", "", true);
    json.set_raw(path + ".b", "[]");
    json.push("[]", path + ".b", true);
    json.push("[]", path, true);
    EXPECT_EQ(json.to_json(), deepest);
    // A plain text adds no nesting level, so it is stored.
    json.set_text(path + ".b", "x");
    EXPECT_EQ(json.get_text(path + ".b"), "x");

    // The whole deepest value goes through a copy and back.
    JsonObject copy = json.get_object("a");
    EXPECT_EQ(copy.type_of(repeated("a.", kMaxJsonDepth - 3) + "a"), JsonObject::kObject);
    json.set_value(json.to_json(), true);
    EXPECT_EQ(json.get_text(path + ".b"), "x");
}
