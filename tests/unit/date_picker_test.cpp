/*
 * Checks the date picker's text helpers on the fixed layout "YYYY-MM-DD HH:MM:SS": which field a
 * caret index falls in, replacing one field's two digits, typing a digit into a field, moving the
 * time to the start or end of the day, and stepping by months. The typing test feeds each result
 * back through replace_time_field, as a box taking keystrokes one at a time would.
 */
#include "core/date_picker.h"
#include "core/time_text.h"

#include <gtest/gtest.h>

using namespace pc;

// In "2018-08-01 09:05:00" the hour digits sit at 11 and 12. A caret counts for a field from just
// before its first digit to just after its last, so 13 is still hour and 14 is already minute; 20,
// past the 19 characters, and -1 are none.
TEST(DatePicker, FieldUnderTheCaret) {
    struct Case {
        int caret;
        TimeField field;
    } cases[] = {{0, TimeField::date},    {10, TimeField::date},   {11, TimeField::hour},
                 {13, TimeField::hour},   {14, TimeField::minute}, {16, TimeField::minute},
                 {17, TimeField::second}, {19, TimeField::second}, {20, TimeField::none},
                 {-1, TimeField::none}};
    for (const auto& c : cases) {
        EXPECT_EQ(time_field_at(c.caret), c.field) << c.caret;
    }
}

TEST(DatePicker, ReplaceAndTypeDigits) {
    const std::string box = "2018-08-01 09:05:00";
    EXPECT_EQ(replace_time_field(box, TimeField::minute, "07"), "2018-08-01 09:07:00");
    EXPECT_EQ(replace_time_field(box, TimeField::second, "59"), "2018-08-01 09:05:59");
    EXPECT_EQ(replace_time_field(box, TimeField::none, "07"), box);
    // A text too short to hold the field gets the value appended at its end.
    EXPECT_EQ(replace_time_field("short", TimeField::hour, "12"), "short12");

    struct Case {
        std::string text;
        TimeField field;
        char typed;
        const char* value;
    } cases[] = {
        {"2018-08-01 10:05:00", TimeField::hour, '7', "07"},
        {"2018-08-01 21:05:00", TimeField::hour, '2', "12"},
        {"2018-08-01 02:05:00", TimeField::hour, '5', "05"},
        {"2018-08-01 01:05:00", TimeField::hour, '3', "13"},
        {"2018-08-01 12:05:00", TimeField::hour, 'x', "12"},
        {"2018-08-01 09:05:00", TimeField::minute, '9', "59"},
        {"2018-08-01 09:59:00", TimeField::minute, '9', "09"},
    };
    // The typed digit comes in from the right and the old ones digit becomes the tens. Past the
    // field's top (23, 59) the value becomes 0 and the digit: 02 then 5 gives 25, so 05; 59 then 9
    // gives 99, so 09. A non-digit keeps the value.
    for (const auto& c : cases) {
        EXPECT_EQ(type_time_digit(c.text, c.field, c.typed), c.value) << c.text << " " << c.typed;
    }
    // Typing 2, 3, then 5 into the hour of 09.
    std::string text = box;
    for (auto [typed, expected] :
         {std::pair{'2', "2018-08-01 02:05:00"}, std::pair{'3', "2018-08-01 23:05:00"},
          std::pair{'5', "2018-08-01 05:05:00"}}) {
        text = replace_time_field(text, TimeField::hour, type_time_digit(text, TimeField::hour, typed));
        EXPECT_EQ(text, expected);
    }
}

TEST(DatePicker, ExtremesAndMonthSteps) {
    EXPECT_EQ(set_time_extreme("2018-08-01 09:05:00", true), "2018-08-01 23:59:59");
    EXPECT_EQ(set_time_extreme("2018-08-01 09:05:00", false), "2018-08-01 00:00:00");
    struct Case {
        DateTime from;
        int months;
        const char* to;
    } cases[] = {
        {make_date_time(2018, 1, 31, 9, 5, 0), 1, "2018-02-28 09:05:00"},
        {make_date_time(2016, 2, 29), -12, "2015-02-28 00:00:00"},
        {make_date_time(2016, 1, 31), 1, "2016-02-29 00:00:00"},
        {make_date_time(2018, 12, 15), 1, "2019-01-15 00:00:00"},
        {make_date_time(2018, 1, 15), -1, "2017-12-15 00:00:00"},
    };
    // A day past the end of the target month is moved to its last day, leap years counted
    // (2016-01-31 plus one month is 2016-02-29); the time of day is kept.
    for (const auto& c : cases) {
        EXPECT_EQ(format_picker_time(add_months(c.from, c.months), true), c.to);
    }
}
