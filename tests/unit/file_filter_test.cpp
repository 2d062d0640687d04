#include "core/file_filter.h"
#include "core/gbk_text.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(FileFilter, SplitsIntoDescriptionAndPatternPairs) {
    struct Case {
        std::string filter;
        std::vector<FileFilter> pairs;
    } cases[] = {
        {gbk("TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*"),
         {{gbk("TXT文档(*.txt)"), "*.txt"}, {gbk("所有文件(*.*)"), "*.*"}}},
        {"Text|*.txt;*.log|", {{"Text", "*.txt;*.log"}}},
        // A description left without a pattern names no filter.
        {"Text|*.txt|All", {{"Text", "*.txt"}}},
        // An empty text between two separators ends the list the platform reads.
        {"Text||All|*.*", {}},
        {"Text|*.txt||All|*.*", {{"Text", "*.txt"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split_file_filter(c.filter), c.pairs) << c.filter;
    }
}

TEST(FileFilter, DoesNotSplitInsideADoubleByteCharacter) {
    // 亅 is 81 7C: its second byte is "|".
    std::string filter = gbk("亅文档|*.txt");
    ASSERT_EQ(filter.substr(0, 2), "\x81|");
    EXPECT_EQ(split_file_filter(filter), (std::vector<FileFilter>{{gbk("亅文档"), "*.txt"}}));
}
