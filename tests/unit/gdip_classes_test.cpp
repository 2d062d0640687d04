/*
 * Tests font, font-family and string-format wrappers over a graphics layer the fixture sets: which
 * faces exist and how tall a font is. Each wrapper holds one handle; the tests check the previous
 * object is freed when a new one replaces it or a font is refused, and the fixture checks that the
 * count of live objects ends where it began. Helpers that turn GBK text into UTF-16 and read
 * identifiers are tested too.
 */
#include "core/gbk_text.h"
#include "core/gdip_font.h"
#include "core/gdip_font_family.h"
#include "core/gdip_objects.h"
#include "core/gdip_startup.h"
#include "core/gdip_string_format.h"

#include <gtest/gtest.h>

using namespace pc;

namespace {

// Only "SimSun" and "Arial" are installed on this pretend machine.
class GdipClasses : public ::testing::Test {
  protected:
    // The first function says which faces exist; the second gives a font's height, 1.5 times its
    // size.
    void SetUp() override {
        set_graphics_layer({[](const std::string& name) { return name == "SimSun" || name == "Arial"; },
                            [](const FontDescription& f) { return f.size * 1.5f; }});
        // Counted after the layer is set, so only objects the test makes are checked.
        live_before = gdip_live_objects();
    }
    void TearDown() override {
        EXPECT_EQ(gdip_live_objects(), live_before) << "an object was not released";
        set_graphics_layer({});
    }
    std::size_t live_before = 0;
};

// A window whose font() returns whatever device font the test sets; 0 means it has none.
struct WindowWithFont : FontWindow {
    std::uint32_t device_font = 0;
    std::uint32_t font() const override { return device_font; }
};

LogFont log_font(std::int32_t height, std::int32_t weight, const std::string& face = "SimSun") {
    LogFont f;
    f.height = height;
    f.weight = weight;
    f.face_name = face;
    return f;
}

} // namespace

// Each character becomes a two-byte little-endian UTF-16 unit, with a two-byte zero after the
// last: "Ab" gives A 0 b 0 0 0.
TEST(AnsiToWide, UnitsWithTerminatingZero) {
    EXPECT_EQ(ansi_to_wide(""), std::string(2, '\0'));
    EXPECT_EQ(ansi_to_wide("Ab"), std::string("A\0b\0\0\0", 6));
    // 店名: U+5E97 U+540D.
    EXPECT_EQ(ansi_to_wide(gbk("店名")), std::string("\x97\x5E\x0D\x54\0\0", 6));
    // A text ends at its first zero byte.
    EXPECT_EQ(ansi_to_wide(std::string("a\0b", 3)), std::string("a\0\0\0", 4));
}

TEST(GraphicsStart, FrameDimensionIsTheTimeIdentifier) {
    init_graphics();
    EXPECT_NE(gdiplus_token(), 0u);
    EXPECT_EQ(frame_dimension_time(),
              std::string("\x6D\xBD\xED\x6A\xB5\x3F\x8A\x41\x83\xA6\x7F\x45\x22\x9D\xC8\x72", 16));
    std::string untouched = "keep";
    // Texts without braces, with a non-hex digit or with a wrong separator are refused, and a
    // refusal leaves the output string untouched.
    for (const char* bad :
         {"", "6AEDBD6D-3FB5-418A-83A6-7F45229DC872", "{6AEDBD6D-3FB5-418A-83A6-7F45229DC87G}",
          "{6AEDBD6D+3FB5-418A-83A6-7F45229DC872}"}) {
        EXPECT_FALSE(guid_from_text(ansi_to_wide(bad), untouched)) << bad;
    }
    EXPECT_EQ(untouched, "keep");
}

TEST_F(GdipClasses, FontFamilyFromName) {
    GdipFontFamily family;
    EXPECT_EQ(family.from_name("Arial"), gdip_ok);
    ASSERT_NE(family.handle(), 0u);
    EXPECT_EQ(*gdip_font_family_name(family.handle()), "Arial");
    EXPECT_EQ(family.from_name("NoSuchFace"), gdip_font_family_not_found);
    EXPECT_EQ(family.handle(), 0u);
}

TEST_F(GdipClasses, ReleaseIsSafeTwiceAndSetHandleReleasesThePrevious) {
    GdipFont font;
    font.release();
    font.release();
    ASSERT_EQ(font.create("Arial", 12.0f, font_style_italic, unit_point), gdip_ok);
    std::uint32_t first = font.handle();
    std::uint32_t other = 0;
    std::uint32_t family = 0;
    gdip_create_font_family("SimSun", family);
    gdip_create_font(family, 9.0f, 0, unit_pixel, other);
    gdip_delete_font_family(family);
    // set_handle frees the font held before and takes over the new one, which the later release
    // frees, as the fixture's count requires.
    font.set_handle(other);
    EXPECT_EQ(gdip_font(first), nullptr);
    EXPECT_EQ(font.handle(), other);
    font.release();
    font.release();
    EXPECT_EQ(font.handle(), 0u);
}

TEST_F(GdipClasses, CreateReadsBackItsValues) {
    GdipFont font;
    ASSERT_EQ(font.create("SimSun", 10.5f, font_style_bold | font_style_underline, unit_point), gdip_ok);
    int style = -1;
    int unit = -1;
    float size = 0;
    float height = 0;
    EXPECT_EQ(font.style(style), gdip_ok);
    EXPECT_EQ(font.size(size), gdip_ok);
    EXPECT_EQ(font.unit(unit), gdip_ok);
    EXPECT_EQ(font.height(0, height), gdip_ok);
    // Bold is 1 and underline 4, so 5; the height follows the layer's rule, 10.5 × 1.5 = 15.75.
    EXPECT_EQ(style, 5);
    EXPECT_FLOAT_EQ(size, 10.5f);
    EXPECT_EQ(unit, unit_point);
    EXPECT_FLOAT_EQ(height, 15.75f);
    // A family that is not installed gives no font, and the queries then fail.
    EXPECT_NE(font.create("NoSuchFace", 10.0f, 0, unit_point), gdip_ok);
    EXPECT_EQ(font.handle(), 0u);
    EXPECT_EQ(font.size(size), gdip_invalid_parameter);
}

TEST_F(GdipClasses, FromHfontStyleAndSize) {
    struct Case {
        std::int32_t height;
        std::int32_t weight;
        std::uint8_t italic, underline, strike_out;
        int style;
        float size;
    } cases[] = {
        {-16, 700, 0, 0, 0, 1, 16}, {16, 600, 0, 0, 0, 1, 16},   {-12, 400, 0, 0, 0, 0, 12},
        {-12, 800, 0, 0, 0, 0, 12}, {-12, 900, 1, 1, 1, 14, 12}, {-12, 400, 2, 255, 1, 8, 12},
    };
    // Size is the height's absolute value, in pixels. Here weights 600 and 700 give bold, 400, 800
    // and 900 do not; italic, underline and strike-out add 2, 4 and 8 only when exactly 1: all
    // three at 1 give 14, italic 2 and underline 255 add nothing.
    for (const Case& c : cases) {
        LogFont description = log_font(c.height, c.weight);
        description.italic = c.italic;
        description.underline = c.underline;
        description.strike_out = c.strike_out;
        std::uint32_t device = gdi_create_font(description);
        GdipFont font;
        std::uint32_t made = font.from_hfont(device);
        ASSERT_NE(made, 0u);
        EXPECT_EQ(made, font.handle());
        const FontDescription* d = gdip_font(made);
        EXPECT_EQ(d->style, c.style) << c.weight;
        EXPECT_FLOAT_EQ(d->size, c.size);
        EXPECT_EQ(d->unit, unit_pixel);
        EXPECT_EQ(d->family, "SimSun");
        gdi_delete_font(device);
    }
}

TEST_F(GdipClasses, FromHfontRefusals) {
    GdipFont font;
    std::uint32_t device = gdi_create_font(log_font(-12, 400));
    ASSERT_NE(font.from_hfont(device), 0u);
    std::uint32_t held = font.handle();
    // Handle 0 leaves the font the object held.
    EXPECT_EQ(font.from_hfont(0), 0u);
    EXPECT_EQ(font.handle(), held);
    // A face that is not installed and a height of 0 are refused, and the old font goes.
    for (const LogFont& refused : {log_font(-12, 400, "NoSuchFace"), log_font(0, 400)}) {
        std::uint32_t d = gdi_create_font(refused);
        EXPECT_EQ(font.from_hfont(d), 0u);
        EXPECT_EQ(font.handle(), 0u);
        EXPECT_EQ(gdip_font(held), nullptr);
        gdi_delete_font(d);
    }
    gdi_delete_font(device);
}

TEST_F(GdipClasses, FromWindowAndFromDc) {
    WindowWithFont window;
    GdipFont font;
    EXPECT_EQ(font.from_window(window), 0u); // a window without a font of its own
    window.device_font = gdi_create_font(log_font(-14, 700, "Arial"));
    std::uint32_t made = font.from_window(window);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(gdip_font(made)->style, font_style_bold);
    // from_dc makes another font from the same device font and returns a status, not the handle; 0
    // is refused and empties the object.
    EXPECT_EQ(font.from_dc(window.device_font), gdip_ok);
    EXPECT_NE(font.handle(), made);
    EXPECT_EQ(font.from_dc(0), gdip_invalid_parameter);
    EXPECT_EQ(font.handle(), 0u);
    gdi_delete_font(window.device_font);
}

TEST_F(GdipClasses, StringFormat) {
    GdipStringFormat format;
    format.release();
    format.set_alignments(1, 1); // on no format: nothing happens
    format.create(string_format_no_wrap | string_format_no_fit_black_box);
    ASSERT_NE(format.handle(), 0u);
    format.set_alignments(string_alignment_near, string_alignment_centre);
    const StringFormatDescription* d = gdip_string_format(format.handle());
    // The flags are the two constants combined; near, centre and far are 0, 1 and 2.
    EXPECT_EQ(d->flags, 0x1004);
    EXPECT_EQ(d->language, 0);
    EXPECT_EQ(d->alignment, 0);
    EXPECT_EQ(d->line_alignment, 1);
    format.set_alignment(string_alignment_far);
    format.set_line_alignment(7); // not an alignment: ignored
    // d is read again after the setters, so a handle's description is changed in place.
    EXPECT_EQ(d->alignment, 2);
    EXPECT_EQ(d->line_alignment, 1);
    std::uint32_t first = format.handle();
    // Creating again frees the earlier format; the second argument sets the language.
    format.create(0, 2052);
    EXPECT_EQ(gdip_string_format(first), nullptr);
    EXPECT_EQ(gdip_string_format(format.handle())->language, 2052);
}
