/*
 * Tests the date-time code: a DateTime is a count of days from 1899-12-30 with the time of day as
 * a fraction, and it is broken down, written by part or by picture, turned into epoch-second or
 * millisecond texts and read back from typed text. ZoneGuard and Clock24 fix the process time zone
 * and the 12/24-hour clock that a test depends on and restore them afterwards, while
 * set_test_clock stands in for the current time. Second counts start at 1970-01-01 08:00:00 in
 * every zone; millisecond texts follow the machine zone, which tests without a ZoneGuard expect to
 * be UTC+8.
 */
#include "core/gbk_text.h"
#include "core/script_date.h"
#include "core/time_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using namespace pc;

namespace {

// Switches the process's zone for one test and puts the previous one back.
class ZoneGuard {
  public:
    // Saves TZ only when it is set, so the destructor can tell an unset TZ, which it unsets again,
    // from one with a value; tzset makes the C library take up the changed TZ.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

  private:
    std::optional<std::string> saved_;
};

// Forces the 24-hour clock for each test and clears the forced setting afterwards, so results do
// not hang on the machine locale's clock.
class Clock24 : public ::testing::Test {
  protected:
    void SetUp() override { set_test_24_hour_clock(true); }
    void TearDown() override { clear_test_24_hour_clock(); }
};

// Hour, minute and second default to 0, so at(y, m, d) is that day's midnight.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return make_date_time(y, mo, d, h, mi, s);
}

} // namespace

TEST(DateTime, DayCountsFollowTheAutomationDate) {
    // 1970-01-01 is 25569 days after day zero, and 06:00 adds a quarter day: 1900-01-01 06:00 is 2
    // + 0.25.
    EXPECT_EQ(at(1899, 12, 30), 0.0);
    EXPECT_EQ(at(1970, 1, 1), 25569.0);
    EXPECT_EQ(at(100, 1, 1), min_date_time);
    EXPECT_EQ(at(9999, 12, 31), 2958465.0);
    EXPECT_EQ(at(1900, 1, 1, 6), 2.25);
    // Before day zero the time of day still counts forwards.
    EXPECT_EQ(at(1899, 12, 29, 6), -1.25);
    // Reading -1.25 back as 06:00 on the 29th shows the whole part picks the day and the
    // fraction's size the time, not the 28th plus three quarters.
    EXPECT_EQ(format_picker_time(-1.25, true), "1899-12-29 06:00:00");
    // Out-of-range fields carry over.
    EXPECT_EQ(at(2018, 13, 1), at(2019, 1, 1));
    // March 0 is the last day of February, and its hour 24 carries over to March 1 at midnight.
    EXPECT_EQ(at(2018, 3, 0, 24), at(2018, 3, 1));
}

TEST(DateTime, BreakdownRoundsToTheSecondAndKnowsItsRange) {
    // 1e-9 of a day is under a tenth of a millisecond, so rounding to the nearest second gives
    // 10:40:00 rather than 10:39:59.
    auto f = break_date_time(at(2018, 8, 1, 10, 40, 0) - 1e-9);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->year, 2018);
    EXPECT_EQ(f->second, 0);
    EXPECT_EQ(f->minute, 40);
    EXPECT_EQ(f->weekday, 3); // a Wednesday
    // 23:59:59.9 reads as the next day's midnight.
    f = break_date_time(at(2018, 12, 31, 23, 59, 59) + 0.9 / 86400);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->year, 2019);
    EXPECT_EQ(f->hour, 0);

    // Both ends of the range break down, 0100-01-01 and 9999-12-31 23:59:59; a day earlier, the
    // year 10000 and NaN give nothing.
    EXPECT_TRUE(break_date_time(min_date_time));
    EXPECT_TRUE(break_date_time(at(9999, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(break_date_time(min_date_time - 1));
    EXPECT_FALSE(break_date_time(at(10000, 1, 1)));
    EXPECT_FALSE(break_date_time(std::nan("")));
}

TEST(DateTime, TestClockStandsInForNow) {
    set_test_clock(at(2018, 8, 1, 9, 5, 0));
    EXPECT_EQ(current_date_time(), at(2018, 8, 1, 9, 5, 0));
    // With no arguments the text is the test clock in milliseconds: 09:05 at UTC+8 is 5700 seconds
    // before 10:40, so 1533091200 - 5700 = 1533085500, then three zeros.
    EXPECT_EQ(to_unix_time_text(), "1533085500000");
    clear_test_clock();
    // Once cleared, the real clock is read again; only a plausible year is checked.
    auto now = break_date_time(current_date_time());
    ASSERT_TRUE(now);
    EXPECT_GE(now->year, 2024);
}

TEST(PickerTime, PartsAndZeroFill) {
    struct Case {
        DateTime value;
        bool zero_fill;
        int part;
        std::string expected;
    } cases[] = {
        {at(2018, 8, 1, 9, 5, 0), true, 1, "2018-08-01 09:05:00"},
        {at(2018, 8, 1, 9, 5, 0), true, 2, "2018-08-01"},
        {at(2018, 8, 1, 9, 5, 0), true, 3, "09:05:00"},
        {at(2018, 8, 1, 9, 5, 0), false, 1, "2018-8-1 9:5:0"},
        {at(2018, 8, 1, 9, 5, 0), true, 0, "2018-08-01 09:05:00"},
        {at(2018, 8, 1, 9, 5, 0), true, 7, "2018-08-01 09:05:00"},
        {at(2018, 12, 31, 23, 59, 59), true, 1, "2018-12-31 23:59:59"},
        {at(100, 1, 1), true, 1, "100-01-01 00:00:00"}, // the year is never filled
        {min_date_time - 1, true, 1, ""},
    };
    // Part 1 writes date and time, 2 the date, 3 the time, and any other part such as 0 or 7
    // writes both; a value out of range writes empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(format_picker_time(c.value, c.zero_fill, c.part), c.expected) << c.expected;
    }
}

TEST(UnixTimeText, FilterBounds) {
    struct Case {
        DateTime value;
        bool seconds_only;
        bool fill;
        std::string expected;
    } cases[] = {
        {at(2018, 8, 1, 10, 40, 0), true, true, "1533091200"},
        {at(1970, 1, 1, 8, 0, 0), true, true, "0000000000"},
        {at(1970, 1, 1, 8, 1, 40), true, true, "0000000100"},
        {at(1970, 1, 1, 8, 1, 40), false, false, "100000"},
        {at(1970, 1, 1, 8, 1, 40), true, false, "100"},
        {at(2018, 8, 1, 10, 40, 0), false, false, "1533091200000"},
        {at(2018, 8, 1, 10, 40, 0), false, true, "1533091200000"},
        // Before the epoch text the sign comes first and the fill goes in front of it; the nudge
        // and the cut toward zero count a second less there.
        {at(1970, 1, 1, 7, 58, 20), true, true, "0000000-99"},
        {at(1970, 1, 1, 7, 58, 19), false, false, "-100000"},
        {at(1901, 12, 14, 4, 45, 51), false, false, "-2147483648000"},
        {at(1901, 12, 14, 4, 45, 51), true, true, "-214748364"},
        {at(2038, 1, 19, 11, 14, 7), true, true, "2147483647"},
        // Past the 32-bit range the count stays at its end.
        {at(2100, 1, 1), true, true, "2147483647"},
        {at(1800, 1, 1), false, false, "-2147483648000"},
        {at(9999, 12, 31), true, true, "2147483647"},
        {std::nan(""), true, true, "0000000000"},
    };
    // Only second counts are filled to ten characters; milliseconds are written whole. The filled
    // 1901 case yields ten characters, the first ten of -2147483648, and NaN gives the filled
    // zero.
    for (const auto& c : cases) {
        EXPECT_EQ(to_unix_time_text(c.value, c.seconds_only, c.fill), c.expected) << c.expected;
    }
}

TEST(UnixTimeText, EveryWholeSecondCountsExactly) {
    // Values built from whole seconds lie a hair off the exact second; none may lose a second.
    DateTime epoch = at(1970, 1, 1, 8, 0, 0);
    // Steps of 999983 seconds give 2148 samples over the whole 32-bit range; each is built as a
    // day plus seconds past 08:00 and must give back n both directly and after a round trip
    // through the picker text and to_time.
    for (std::int64_t n = 0; n <= 2147483647; n += 999983) {
        DateTime value = at(1970, 1, 1 + static_cast<int>(n / 86400), 8, 0, static_cast<int>(n % 86400));
        ASSERT_EQ(to_unix_time_text(value, true), std::to_string(n)) << n;
        ASSERT_EQ(to_unix_time_text(to_time(format_picker_time(value, true)), true), std::to_string(n)) << n;
    }
    // 0.4 s past the epoch still counts 0: the nudge for values a hair below a whole second is far
    // smaller than that.
    EXPECT_EQ(to_unix_time_text(epoch + 0.4 / 86400, true), "0");
}

// A date box's text bounds a range of stored times: ten characters of seconds, an unreadable box the
// earliest count.
TEST(UnixTimeText, BoxTextBounds) {
    EXPECT_EQ(unix_bound("2018-08-01 10:40:00"), "1533091200");
    EXPECT_EQ(unix_bound("1970-01-01 08:01:40"), "0000000100");
    // Unreadable text reads as min_date_time, which lies before the 32-bit range and so gives the
    // lowest filled bound.
    EXPECT_EQ(unix_bound("x"), "-214748364");
}

TEST_F(Clock24, PayTimeOfStoredSeconds) {
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"1533091200", "2018-08-01 10:40:00"},
        {"1533127200", "2018-08-01 20:40:00"},
        {"0000000000", "1970-01-01 08:00:00"},
        {" 153309120", "1974-11-10 17:52:00"},
        {"-000000100", "1970-01-01 07:58:20"},
        {"abcdefghij", "1970-01-01 08:00:00"}, // ten bytes without digits count 0
        {"15330912xy", "1970-06-27 18:35:12"},
    };
    // Ten-byte texts read as a signed count up to the first byte that is not a digit, after a
    // leading space: '15330912xy' counts 15330912 seconds, 177 days past the epoch, reaching June
    // 27.
    for (const auto& c : cases) {
        EXPECT_EQ(format_pay_time(c.stored), c.expected) << c.stored;
    }
}

TEST(PayTime, TwelveHourLocaleWritesNoMarker) {
    set_test_24_hour_clock(false);
    // The 12-hour clock writes hours 1 to 12 with no AM or PM, so 20:40 shows as 08:40 and
    // midnight as 12.
    EXPECT_EQ(format_pay_time("1533127200"), "2018-08-01 08:40:00");
    EXPECT_EQ(format_pay_time("1533052800"), "2018-08-01 12:00:00"); // midnight
    set_test_24_hour_clock(true);
    EXPECT_EQ(format_pay_time("1533052800"), "2018-08-01 00:00:00");
    clear_test_24_hour_clock();
}

// Ten digits of seconds take a quick path of their own; it must write what the picture formatter
// writes for the same moment, on both clocks, across leap days, year ends and the 32-bit limit.
TEST(PayTime, StoredSecondsAgreeWithThePictureFormatter) {
    const DateTime epoch = make_date_time(1970, 1, 1, 8, 0, 0);
    // Samples include a minute's and a day's end, the days around 2000-02-29, 2018-08-01 midnight
    // and the 32-bit limit and beyond; the loop adds values that grow about threefold each step.
    std::vector<std::int64_t> samples = {0,          59,         86399,      951782400,
                                         951868799,  1230767999, 1230768000, 1533052800,
                                         2147483647, 2147483648, 9999999999};
    for (std::int64_t s = 1; s < 2147483647; s = s * 3 + 7919) {
        samples.push_back(s);
    }
    for (bool clock_24 : {true, false}) {
        set_test_24_hour_clock(clock_24);
        for (std::int64_t s : samples) {
            std::string stored = std::to_string(s);
            stored.insert(0, 10 - stored.size(), '0');
            // Stored counts past 2147483647 read as that limit, so the expected moment is clamped
            // the same way and 9999999999 must show 2038-01-19 11:14:07.
            const double read = static_cast<double>(std::min<std::int64_t>(s, 2147483647));
            EXPECT_EQ(format_pay_time(stored), format_with_pictures(epoch + read / 86400.0, "yyyy-MM-dd ",
                                                                    clock_24 ? "HH:mm:ss" : "hh:mm:ss"))
                << stored << (clock_24 ? " 24h" : " 12h");
        }
    }
    clear_test_24_hour_clock();
}

TEST(PayTime, StoredMilliseconds) {
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"1533091200000", "2018-8-1 10:40:00"},
        {"1533091200999", "2018-8-1 10:40:00"},
        {"", "1970-1-1 08:00:00"},
        {"abc", ""},
        {"-1", "1970-1-1 07:59:59"},
        {" 1533091200000 ", "2018-8-1 10:40:00"},
        {"1.5330912e12", "2018-8-1 10:40:00"},
        {"0x10", "1970-1-1 08:00:00"},
        {"12345678901a", ""},
        {"8640000000000000", "275760-9-13 08:00:00"},
        {"8640000000000001", ""}, // beyond the script Date range
        {"1e400", ""},
        {"'1533091200000", ""},
        {"15330912000\n", ""},
        {gbk("１５３３０９１２０００００"), ""}, // full-width digits are not digits to the script engine
        {gbk("　1533091200000"), "2018-8-1 10:40:00"},
    };
    // Millisecond texts are read much like a script engine's Number: spaces around them, a
    // full-width one included, an exponent and 0x hex are accepted, while a quote, a newline or
    // other trailing bytes give empty text. Empty text counts 0 and 0x10 only 16 ms; the date has
    // no zero fill and the part below a second is dropped. 8640000000000000 ms is the script Date
    // limit of 1e8 days.
    for (const auto& c : cases) {
        EXPECT_EQ(format_pay_time(c.stored), c.expected) << c.stored;
    }
}

TEST(PayTime, ScriptDateText) {
    EXPECT_EQ(script_date_text("1533091200000"), "Wed Aug 1 10:40:00 UTC+0800 2018");
    EXPECT_EQ(script_date_text("x"), "NaN");
}

TEST(PayTime, MillisecondsFollowTheMachineZoneButSecondsDoNot) {
    ZoneGuard zone("America/New_York");
    EXPECT_EQ(script_date_text("1533091200000"), "Tue Jul 31 22:40:00 UTC-0400 2018");
    EXPECT_EQ(format_pay_time("1533091200000"), "2018-7-31 22:40:00");
    // New York is UTC-4 in July and UTC-5 in January: 1516000000000 ms is 07:06:40 UTC, 02:06:40
    // local, while ten-digit seconds stay on the fixed +8 count.
    EXPECT_EQ(format_pay_time("1516000000000"), "2018-1-15 02:06:40"); // standard time, UTC-5
    set_test_24_hour_clock(true);
    EXPECT_EQ(format_pay_time("1533091200"), "2018-08-01 10:40:00");
    clear_test_24_hour_clock();
}

TEST(PayTime, ZeroOffsetZoneIsWrittenAsUtc) {
    ZoneGuard zone("UTC");
    EXPECT_EQ(script_date_text("0"), "Thu Jan 1 00:00:00 UTC 1970");
    // A zero offset is written as plain UTC, and empty text counts 0 ms from midnight.
    EXPECT_EQ(format_pay_time(""), "1970-1-1 00:00:00");
}

TEST(Pictures, Formats) {
    DateTime t = at(2018, 8, 1, 22, 5, 9);
    struct Case {
        std::string date_picture;
        std::string time_picture;
        bool force_24;
        std::string expected;
    } cases[] = {
        {"yyyyMMdd", "", false, "20180801"},
        {"yyyy-M-d", " hh:mm:ss", true, "2018-8-1 22:05:09"},
        {"yyyy-M-d", " hh:mm:ss", false, "2018-8-1 10:05:09"},
        {"yyyy-MM-dd ", "HH:mm:ss", false, "2018-08-01 22:05:09"},
        {"yy", "HH:mm:ss", false, "22:05:09"}, // two bytes are no picture
        {"yyyyMMdd", "ss", false, "20180801"},
        {"y", "s", false, ""},
        {"d/M/yy", " h:m:s tt", false, "1/8/18 10:5:9 PM"},
        {"ddd, MMM d yyyy", " H 't' t", false, "Wed, Aug 1 2018 22 t P"},
        {"dddd d MMMM", "", false, "Wednesday 1 August"},
        {"'yyyy''s' yyyy", "", false, "yyyy's 2018"},
        {gbk("yyyy年M月d日"), gbk(" H时m分"), false, gbk("2018年8月1日 22时5分")},
        // A trail byte that is a letter (81 64 = "d") is part of its character, not a day.
        {"\x81\x64yyyy", "", false,
         "\x81\x64"
         "2018"},
        // The locale functions' 50-character buffer holds 49 characters.
        {std::string(49, '-'), "", false, std::string(49, '-')},
        {std::string(50, '-'), "HH:mm:ss", false, "22:05:09"},
    };
    // Pictures use y, M, d, h, H, m, s and t, with quoted text copied as it is and a doubled quote
    // written as one quote; force_24 turns hh into a 24-hour hour. A picture shorter than three
    // bytes or of 50 bytes or more is dropped, while the other one is still written.
    for (const auto& c : cases) {
        EXPECT_EQ(format_with_pictures(t, c.date_picture, c.time_picture, c.force_24), c.expected)
            << c.date_picture << "|" << c.time_picture;
    }
    // Midnight is 12 on the 12-hour clock and 00 when 24 hours are forced.
    EXPECT_EQ(format_with_pictures(at(2018, 8, 1, 0, 30, 0), "", "hh:mm", false), "12:30");
    EXPECT_EQ(format_with_pictures(at(2018, 8, 1, 0, 30, 0), "", "hh:mm", true), "00:30");
    EXPECT_EQ(format_with_pictures(min_date_time - 1, "yyyyMMdd", ""), "");
    // A picture writes the year 100 with four digits, where the picker writes 100.
    EXPECT_EQ(format_with_pictures(at(100, 1, 1), "yyyyMMdd", ""), "01000101");
}

TEST(Pictures, LocaleClockFromTheTimeFormat) {
    struct Case {
        const char* format;
        bool is_24;
    } cases[] = {
        {"%H:%M:%S", true},  {"%T", true},       {"%r", false},     {"%I:%M:%S %p", false},
        {"%l:%M %p", false}, {"%OI:%M", false},  {"%%I %H", true},  {"", true},
        {"%p %I", false},    {"%k:%M:%S", true}, {"%-I:%M", false}, {"%R", true},
    };
    // A format counts as 24-hour unless it holds an unescaped 12-hour conversion, %I, %l or %r,
    // also with an O or - flag; %% escapes the next letter, and an empty format is 24-hour.
    for (const auto& c : cases) {
        EXPECT_EQ(time_format_is_24_hour(c.format), c.is_24) << c.format;
    }
}

TEST(ToTime, Reads) {
    struct Case {
        std::string text;
        DateTime expected;
    } cases[] = {
        {"2018-8-1 10:40:00", at(2018, 8, 1, 10, 40, 0)},
        {"2018-08-01 10:40:00", at(2018, 8, 1, 10, 40, 0)},
        {"1970.01.01 08:00:00", at(1970, 1, 1, 8, 0, 0)},
        {"2018/8/1", at(2018, 8, 1)},
        {"2018-08-01 ", at(2018, 8, 1)},
        {"2018-08-01 10", at(2018, 8, 1, 10)},
        {"2018-08-01 10:40", at(2018, 8, 1, 10, 40)},
        {"20180801", at(2018, 8, 1)},
        {"20180801104000", at(2018, 8, 1, 10, 40, 0)},
        {"2018:8:1:10:40:5", at(2018, 8, 1, 10, 40, 5)},
        {gbk("2018年8月1日10时40分5秒"), at(2018, 8, 1, 10, 40, 5)},
        {gbk("2018年8月1日"), at(2018, 8, 1)},
        {"2016-2-29 23:59:59", at(2016, 2, 29, 23, 59, 59)},
        {"2000-2-29", at(2000, 2, 29)},
        {"100-1-1", min_date_time},
        {"9999-12-31 23:59:59", at(9999, 12, 31, 23, 59, 59)},
        // Everything below does not read.
        {"2018-2-30 10:00:00", min_date_time},
        {"", min_date_time},
        {"1900-2-29", min_date_time},
        {"2017-2-29", min_date_time},
        {"99-1-1", min_date_time},
        {"2018-0-1", min_date_time},
        {"2018-13-1", min_date_time},
        {"2018-8-0", min_date_time},
        {"2018-8-1 24:00:00", min_date_time},
        {"2018-8-1 10:60:00", min_date_time},
        {"2018-8-1 10:40:60", min_date_time},
        {"2018-8-1 10:40:00 ", min_date_time},
        {"2018-8-1 10:40:00:", min_date_time},
        {"2018-8-1 10:40:000", min_date_time},
        {" 2018-8-1", min_date_time},
        {"2018-8", min_date_time},
        {"2018--8-1", min_date_time},
        {"2018-8-1  10:40", min_date_time},
        {"2018-8-1 ab", min_date_time},
        {gbk("2018-8-1 10:40秒"), min_date_time},
        {"abc", min_date_time},
    };
    // Dates may be split by -, ., /, : or the Chinese markers, or packed as 8 or 14 digits, with
    // up to three time fields; leap years, month, day, hour, minute and second ranges and a year
    // of at least 100 are checked. Stray spaces, except one after a bare date, fail, and every
    // failure gives min_date_time, the same value 100-1-1 reads as.
    for (const auto& c : cases) {
        EXPECT_EQ(to_time(c.text), c.expected) << c.text;
    }
}
