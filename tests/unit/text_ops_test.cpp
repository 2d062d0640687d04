#include "core/gbk_text.h"
#include "core/text_ops.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(TextOps, Trim) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  ab  ", "ab"},
        {gbk("　店名　 "), gbk("店名")},
        {"", ""},
        {"   ", ""},
        {"\tx", "\tx"}, // only spaces are trimmed
        // B0 A1 is one character; the A1 A1 that follows its first byte is not a full-width space.
        {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
        {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_trim(c.text), c.expected);
    }
}

TEST(TextOps, FindNeverMatchesInsideADoubleByteCharacter) {
    // 朱 is D6 EC, 噶 is B8 C1 ... the second byte of 斯 (CB B9) is not an ASCII letter, so build a
    // text whose second byte is 'A' (0x41): 丂 is 81 40, 丄 is 81 41.
    std::string text = "\x81\x41"
                       "A";
    EXPECT_EQ(text_find(text, "A"), 3u);
    EXPECT_EQ(text_find(text, "a", 1, true), 3u);
    EXPECT_EQ(text_find(text, "a"), 0u);
    EXPECT_EQ(text_find("abcabc", "c", 4), 6u);
    EXPECT_EQ(text_find("abc", ""), 0u);
    EXPECT_EQ(text_find(gbk("一号店二号店"), gbk("号店"), 4), 9u);
}

TEST(TextOps, LowerFoldsAsciiOnly) {
    EXPECT_EQ(text_lower("AbC\x81\x41Z"), "abc\x81\x41z");
}

TEST(TextOps, Split) {
    using V = std::vector<std::string>;
    EXPECT_EQ(text_split("a#b#c", "#"), (V{"a", "b", "c"}));
    EXPECT_EQ(text_split("a##b", "#"), (V{"a", "", "b"}));
    EXPECT_EQ(text_split("a#b#", "#"), (V{"a", "b"}));
    EXPECT_EQ(text_split("#", "#"), (V{""}));
    EXPECT_EQ(text_split("", "#"), V{});
    // The separator byte 0x41 inside 丄 (81 41) is not a separator.
    EXPECT_EQ(text_split("\x81\x41"
                         "A"
                         "x",
                         "A"),
              (V{"\x81\x41", "x"}));
}
