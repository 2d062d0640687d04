#include "reporting/fee_rates.h"

#include "core/gbk_text.h"

#include "temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

namespace {

// ０．６ as GBK bytes, the way a full-width input method types it.
const std::string kFullWidth06 = "\xA3\xB0\xA3\xAE\xA3\xB6";

// The rates are process-wide: every test starts from the program's start value.
class FeeRatesTest : public ::testing::Test {
  protected:
    void SetUp() override { fee_rates() = FeeRates{}; }
    void TearDown() override { fee_rates() = FeeRates{}; }
};

} // namespace

TEST(FeeRateFromText, DividesInDoubleThenNarrowsToFloat) {
    struct Case {
        std::string text;
        double expected; // the exact value of the float, as a double
    };
    const Case cases[] = {
        {"0.38", 0.0038000000640749931},
        {"0.25", 0.0024999999441206455},
        {"0.6", 0.006000000052154064},
        {"0.35", 0.0035000001080334186554},
        {"0.6%", 0.006000000052154064},
        {kFullWidth06, 0.006000000052154064},
        {" 1e1", 0.10000000149011612},
        {"-0.5", static_cast<double>(-0.005F)},
        {"", 0.0},
        {"abc", 0.0},
        {"%0.6", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<double>(fee_rate_from_text(c.text)), c.expected) << gbk_to_utf8(c.text);
    }
    // Dividing in single precision would give the next float down here: the double step matters.
    EXPECT_NE(fee_rate_from_text("0.35"), 0.35F / 100.0F);
}

TEST_F(FeeRatesTest, SaveSetsRatesAndStoresTextsAsTyped) {
    TempFolder dir;
    EXPECT_TRUE(save_fee_rates(dir.folder(), "0.38", "0.6"));
    EXPECT_EQ(static_cast<double>(fee_rates().alipay_rate), 0.0038000000640749931);
    EXPECT_EQ(static_cast<double>(fee_rates().wechat_rate), 0.006000000052154064);
    EXPECT_EQ(read_whole_file(dir.path / "sxf.ini"), "[sxf]\r\nzhifubao=0.38\r\nweixin=0.6\r\n");

    // The next start reads the same two floats and the window shows the same texts.
    fee_rates() = FeeRates{};
    load_fee_rates(dir.folder());
    EXPECT_EQ(fee_rates().alipay_rate, fee_rate_from_text("0.38"));
    EXPECT_EQ(fee_rates().wechat_rate, fee_rate_from_text("0.6"));
    FeeRateTexts texts = read_fee_rate_texts(dir.folder());
    EXPECT_TRUE(texts.file_exists);
    EXPECT_EQ(texts.alipay_text, "0.38");
    EXPECT_EQ(texts.wechat_text, "0.6");
}

TEST_F(FeeRatesTest, UnusualBoxTextsAreStoredUnchanged) {
    struct Case {
        std::string text;
        float rate;
    };
    const Case cases[] = {
        {"0.6%", fee_rate_from_text("0.6")},
        {kFullWidth06, fee_rate_from_text("0.6")},
        {"", 0.0F},
        {"-0.5", -0.005F},
        {"abc", 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gbk_to_utf8(c.text));
        TempFolder dir;
        fee_rates() = FeeRates{1.0F, 1.0F};
        save_fee_rates(dir.folder(), c.text, "0.6");
        EXPECT_EQ(fee_rates().alipay_rate, c.rate);
        EXPECT_EQ(read_whole_file(dir.path / "sxf.ini"),
                  "[sxf]\r\nzhifubao=" + c.text + "\r\nweixin=0.6\r\n");

        fee_rates() = FeeRates{1.0F, 1.0F};
        load_fee_rates(dir.folder());
        EXPECT_EQ(fee_rates().alipay_rate, c.rate);
        EXPECT_EQ(read_fee_rate_texts(dir.folder()).alipay_text, c.text);
    }
}

TEST_F(FeeRatesTest, MissingKeyReadsAsEmptyAndZero) {
    TempFolder dir;
    std::ofstream(dir.path / "sxf.ini", std::ios::binary) << "[sxf]\r\nzhifubao=0.38\r\n";
    fee_rates() = FeeRates{1.0F, 1.0F};
    load_fee_rates(dir.folder());
    EXPECT_EQ(fee_rates().alipay_rate, fee_rate_from_text("0.38"));
    EXPECT_EQ(fee_rates().wechat_rate, 0.0F);
    FeeRateTexts texts = read_fee_rate_texts(dir.folder());
    EXPECT_TRUE(texts.file_exists);
    EXPECT_EQ(texts.alipay_text, "0.38");
    EXPECT_EQ(texts.wechat_text, "");
}

TEST_F(FeeRatesTest, NoFileLeavesRatesAndBoxesAlone) {
    TempFolder dir;
    fee_rates() = FeeRates{0.01F, 0.02F};
    load_fee_rates(dir.folder());
    EXPECT_EQ(fee_rates().alipay_rate, 0.01F);
    EXPECT_EQ(fee_rates().wechat_rate, 0.02F);
    FeeRateTexts texts = read_fee_rate_texts(dir.folder());
    EXPECT_FALSE(texts.file_exists);
    EXPECT_EQ(texts.alipay_text, "");
    EXPECT_EQ(texts.wechat_text, "");
    EXPECT_FALSE(fs::exists(dir.path / "sxf.ini"));
}

TEST_F(FeeRatesTest, UnwritableFolderStillChangesRates) {
    TempFolder dir;
    std::string missing = (dir.path / "no such folder").string();
    EXPECT_FALSE(save_fee_rates(missing, "0.38", "0.6"));
    EXPECT_EQ(current_fee_rates().alipay_rate, fee_rate_from_text("0.38"));
    EXPECT_EQ(current_fee_rates().wechat_rate, fee_rate_from_text("0.6"));
}

TEST_F(FeeRatesTest, SaveKeepsOtherSectionsOfTheFile) {
    TempFolder dir;
    std::ofstream(dir.path / "sxf.ini", std::ios::binary) << "[other]\r\nk=1\r\n[SXF]\r\nweixin=9\r\n";
    save_fee_rates(dir.folder(), "0.38", "0.6");
    EXPECT_EQ(read_whole_file(dir.path / "sxf.ini"),
              "[other]\r\nk=1\r\n[SXF]\r\nweixin=0.6\r\nzhifubao=0.38\r\n");
}
