/*
 * Tests how the Alipay and WeChat fee rates pass between the window's text boxes, the process-wide
 * rates and sxf.ini. Box text is read as a percentage and narrowed to a float; store_fee_rates
 * checks both texts, sets the rates and writes the texts unchanged into the [sxf] section;
 * load_fee_rates reads them back and records a fault for each rate; fee_rate_refusal turns those
 * faults into the GBK sentences that say why the rates may not be written over stored fees.
 */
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
    // fee_rates() gives the shared rates for assignment; resetting after each test as well keeps
    // plain TEST cases from seeing a rate a fixture test left.
    void SetUp() override { fee_rates() = FeeRates{}; }
    void TearDown() override { fee_rates() = FeeRates{}; }
};

} // namespace

TEST(FeeRateFromText, DividesInDoubleThenNarrowsToFloat) {
    struct Case {
        std::string text;
        double expected; // the exact value of the float, as a double
    };
    // "0.38" is 0.38 / 100 = 0.0038 in double, kept as the nearest float, whose exact value is
    // listed. A trailing % and full-width digits read like plain "0.6"; leading space and an
    // exponent are read; empty or non-numeric text, or % in front, gives 0.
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
    // The file gets CRLF line ends, the [sxf] section and keys zhifubao and weixin holding the box
    // texts exactly as typed.
    EXPECT_EQ(store_fee_rates(dir.folder(), "0.38", "0.6"), FeeRateSave::saved);
    EXPECT_EQ(static_cast<double>(fee_rates().alipay_rate), 0.0038000000640749931);
    EXPECT_EQ(static_cast<double>(fee_rates().wechat_rate), 0.006000000052154064);
    EXPECT_EQ(read_whole_file(dir.path / "sxf.ini"), "[sxf]\r\nzhifubao=0.38\r\nweixin=0.6\r\n");

    // The next start reads the same two floats and the window shows the same texts.
    fee_rates() = FeeRates{};
    // The rates were cleared first, so the matching floats can only come from the file.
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
        {"100 %", 1.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gbk_to_utf8(c.text));
        TempFolder dir;
        // Starting both rates at 1.0 shows the save really sets them, to 0 for the empty box; "100
        // %" gives 100 / 100 = 1.0, a space before % being allowed.
        fee_rates() = FeeRates{1.0F, 1.0F};
        EXPECT_EQ(store_fee_rates(dir.folder(), c.text, "0.6"), FeeRateSave::saved);
        EXPECT_EQ(fee_rates().alipay_rate, c.rate);
        EXPECT_EQ(read_whole_file(dir.path / "sxf.ini"),
                  "[sxf]\r\nzhifubao=" + c.text + "\r\nweixin=0.6\r\n");

        // The file keeps the text as typed, so a reload parses it to the same float and the window
        // shows it unchanged.
        fee_rates() = FeeRates{1.0F, 1.0F};
        load_fee_rates(dir.folder());
        EXPECT_EQ(fee_rates().alipay_rate, c.rate);
        EXPECT_EQ(read_fee_rate_texts(dir.folder()).alipay_text, c.text);
    }
}

TEST_F(FeeRatesTest, MissingKeyReadsAsEmptyAndZero) {
    TempFolder dir;
    std::ofstream(dir.path / "sxf.ini", std::ios::binary) << "[sxf]\r\nzhifubao=0.38\r\n";
    // An absent key sets its rate to 0 instead of keeping 1.0, and its text reads as empty while
    // file_exists stays true.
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
    // Without sxf.ini, loading changes neither rate, reports no file and does not create one.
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
    // Writing into a folder that does not exist gives not_written, yet the rates still take the
    // new values.
    EXPECT_EQ(store_fee_rates(missing, "0.38", "0.6"), FeeRateSave::not_written);
    EXPECT_EQ(current_fee_rates().alipay_rate, fee_rate_from_text("0.38"));
    EXPECT_EQ(current_fee_rates().wechat_rate, fee_rate_from_text("0.6"));
}

TEST_F(FeeRatesTest, SaveKeepsOtherSectionsOfTheFile) {
    TempFolder dir;
    std::ofstream(dir.path / "sxf.ini", std::ios::binary) << "[other]\r\nk=1\r\n[SXF]\r\nweixin=9\r\n";
    // The section is found in any letter case; weixin is replaced where it stands, the absent
    // zhifubao is added after it, and [other] is kept byte for byte.
    store_fee_rates(dir.folder(), "0.38", "0.6");
    EXPECT_EQ(read_whole_file(dir.path / "sxf.ini"),
              "[other]\r\nk=1\r\n[SXF]\r\nweixin=0.6\r\nzhifubao=0.38\r\n");
}

TEST(FeeRateFaults, NumbersFromZeroToHundredOnly) {
    struct Case {
        std::string text;
        FeeRateFault fault;
    };
    // Spaces around the number and one trailing %, ASCII or full width, are allowed; anything else
    // left over is not_a_number. 100 is allowed, -0 is not negative; an overflowing exponent
    // counts by its sign and an underflowing one as 0.
    const Case cases[] = {
        {"", FeeRateFault::none},
        {"0", FeeRateFault::none},
        {"0.38", FeeRateFault::none},
        {" 0.6% ", FeeRateFault::none},
        {kFullWidth06 + "\xA3\xA5", FeeRateFault::none}, // ０．６％
        {"100", FeeRateFault::none},
        {"1e2", FeeRateFault::none},
        {".5", FeeRateFault::none},
        {"-0", FeeRateFault::none},
        {"abc", FeeRateFault::not_a_number},
        {"0.38abc", FeeRateFault::not_a_number},
        {"%0.6", FeeRateFault::not_a_number},
        {"0.6%%", FeeRateFault::not_a_number},
        {"1e", FeeRateFault::not_a_number},
        {".", FeeRateFault::not_a_number},
        {"0.3 8", FeeRateFault::not_a_number},
        {"-5", FeeRateFault::negative},
        {"-0.5", FeeRateFault::negative},
        {"101", FeeRateFault::above_100},
        {"100.01", FeeRateFault::above_100},
        {"1e999", FeeRateFault::above_100},
        {"-1e999", FeeRateFault::negative},
        {"1e-999", FeeRateFault::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fee_rate_fault(c.text), c.fault) << gbk_to_utf8(c.text);
    }
}

TEST(FeeRateFaults, RefusalNamesEachRate) {
    // One sentence per faulty rate, Alipay first, joined with a newline; no fault gives empty
    // text. The sentences are compared as GBK bytes.
    EXPECT_EQ(fee_rate_refusal(FeeRateFault::none, FeeRateFault::none), "");
    EXPECT_EQ(fee_rate_refusal(FeeRateFault::not_a_number, FeeRateFault::none), gbk("支付宝费率不是数字"));
    EXPECT_EQ(fee_rate_refusal(FeeRateFault::none, FeeRateFault::negative), gbk("微信费率不能为负数"));
    EXPECT_EQ(fee_rate_refusal(FeeRateFault::above_100, FeeRateFault::not_a_number),
              gbk("支付宝费率不能大于100%") + "\n" + gbk("微信费率不是数字"));
}

TEST_F(FeeRatesTest, FaultyTextsAreRefusedOnSaveAndMarkedOnLoad) {
    // One faulty text refuses the whole save: neither rate changes and no file is written, though
    // the Alipay text is usable.
    for (const char* bad : {"abc", "-5", "101"}) {
        SCOPED_TRACE(bad);
        TempFolder dir;
        fee_rates() = FeeRates{0.01F, 0.02F};
        EXPECT_EQ(store_fee_rates(dir.folder(), "0.38", bad), FeeRateSave::refused);
        EXPECT_EQ(fee_rates().alipay_rate, 0.01F);
        EXPECT_EQ(fee_rates().wechat_rate, 0.02F);
        EXPECT_FALSE(fs::exists(dir.path / "sxf.ini"));

        // Found in the file, the rate is still read for the lists, and marked for the recomputation.
        std::ofstream(dir.path / "sxf.ini", std::ios::binary)
            << "[sxf]\r\nzhifubao=" << bad << "\r\nweixin=0.6\r\n";
        // A hand-written file still loads the faulty value as its rate ("-5" gives -0.05, "abc"
        // gives 0) and records the fault, so the refusal is not empty.
        load_fee_rates(dir.folder());
        EXPECT_EQ(current_fee_rates().alipay_rate, fee_rate_from_text(bad));
        EXPECT_EQ(current_fee_rates().alipay_fault, fee_rate_fault(bad));
        EXPECT_EQ(current_fee_rates().wechat_fault, FeeRateFault::none);
        EXPECT_NE(fee_rate_refusal(current_fee_rates()), "");

        // A save of usable texts clears the mark.
        EXPECT_EQ(store_fee_rates(dir.folder(), "0.38", "0.6"), FeeRateSave::saved);
        EXPECT_EQ(fee_rate_refusal(current_fee_rates()), "");
    }
}

// What sxf.ini holds decides whether the rates in force may be written over stored fees: only both
// read as numbers. The lists still show each rate (0 when unset); the refusal names the file and what
// it lacks.
TEST_F(FeeRatesTest, KindsOfSxfIniAndTheirRefusal) {
    struct Case {
        const char* kind;
        const char* content; // nullptr: no file; "/": a folder of that name
        float alipay;
        FeeRateFault alipay_fault;
        FeeRateFault wechat_fault;
        const char* refusal;
    };
    const float a038 = fee_rate_from_text("0.38");
    // Names match in any letter case, a trailing % is allowed and 0 is a set rate. A file that is
    // missing, a folder or without [sxf] gives both rates one fault and a single sentence for
    // both; a value of only spaces counts as unset, one sentence per key.
    const Case cases[] = {
        {"both rates", "[sxf]\r\nzhifubao=0.38\r\nweixin=0\r\n", a038, FeeRateFault::none, FeeRateFault::none,
         ""},
        {"section in other letter case", "[SXF]\r\nZhiFuBao=0.38\r\nweixin=0.6%\r\n", a038,
         FeeRateFault::none, FeeRateFault::none, ""},
        {"no file", nullptr, 0.0F, FeeRateFault::no_file, FeeRateFault::no_file,
         "程序文件夹中没有 sxf.ini 文件，支付宝和微信费率均未设置"},
        {"a folder of that name", "/", 0.0F, FeeRateFault::unreadable_file, FeeRateFault::unreadable_file,
         "无法读取 sxf.ini（它须是不大于 1 MiB 的普通文件），支付宝和微信费率均未设置"},
        {"empty file", "", 0.0F, FeeRateFault::no_section, FeeRateFault::no_section,
         "sxf.ini 中没有 [sxf] 节，支付宝和微信费率均未设置"},
        {"misspelt section", "[sfx]\r\nzhifubao=0.38\r\nweixin=0.6\r\n", 0.0F, FeeRateFault::no_section,
         FeeRateFault::no_section, "sxf.ini 中没有 [sxf] 节，支付宝和微信费率均未设置"},
        {"one key missing", "[sxf]\r\nzhifubao=0.38\r\n", a038, FeeRateFault::none, FeeRateFault::unset,
         "sxf.ini 中没有设置微信费率（weixin）"},
        {"both values empty", "[sxf]\r\nzhifubao= \r\nweixin=\r\n", 0.0F, FeeRateFault::unset,
         FeeRateFault::unset,
         "sxf.ini 中没有设置支付宝费率（zhifubao）\nsxf.ini 中没有设置微信费率（weixin）"},
        {"not a number", "[sxf]\r\nzhifubao=0.38\r\nweixin=abc\r\n", a038, FeeRateFault::none,
         FeeRateFault::not_a_number, "微信费率不是数字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder dir;
        if (c.content != nullptr && std::string(c.content) == "/") {
            fs::create_directory(dir.path / "sxf.ini");
        } else if (c.content != nullptr) {
            std::ofstream(dir.path / "sxf.ini", std::ios::binary) << c.content;
        }
        // Loading without a file leaves the rates alone, so the reset keeps the previous case's
        // rates out.
        fee_rates() = FeeRates{};
        load_fee_rates(dir.folder());
        const FeeRates loaded = current_fee_rates();
        EXPECT_EQ(loaded.alipay_rate, c.alipay);
        EXPECT_EQ(loaded.alipay_fault, c.alipay_fault);
        EXPECT_EQ(loaded.wechat_fault, c.wechat_fault);
        EXPECT_EQ(fee_rate_refusal(loaded), gbk(c.refusal));
    }
    // The program's start value, before any file is read, is no rate at all.
    EXPECT_EQ(fee_rate_refusal(FeeRates{}), gbk("程序文件夹中没有 sxf.ini 文件，支付宝和微信费率均未设置"));
}

// A save from the fee-rate window makes the rates it stores the ones in force; an empty box is still
// stored as typed, and marks its rate unset.
TEST_F(FeeRatesTest, SavedBoxesDecideWhetherStoredFeesMayBeRewritten) {
    TempFolder dir;
    EXPECT_EQ(store_fee_rates(dir.folder(), "0.38", "0.6"), FeeRateSave::saved);
    EXPECT_EQ(fee_rate_refusal(current_fee_rates()), "");
    // An empty Alipay box is saved rather than refused; it sets that rate to 0 and marks it unset,
    // so the refusal names only Alipay.
    EXPECT_EQ(store_fee_rates(dir.folder(), "", "0.6"), FeeRateSave::saved);
    EXPECT_EQ(current_fee_rates().alipay_rate, 0.0F);
    EXPECT_EQ(fee_rate_refusal(current_fee_rates()), gbk("sxf.ini 中没有设置支付宝费率（zhifubao）"));
}
