#pragma once
// Start of the graphics layer and the text form it takes. Started once, before the first window,
// and never shut down.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Starts the layer and fills frame_dimension_time; results are ignored, and a failed step leaves
// the identifier zero (pictures then keep their default frame). Safe to call more than once.
void init_graphics();

// Starts the layer and keeps its token in gdiplus_token(); returns its status, 0 for a start.
int start_gdiplus();
std::uint32_t gdiplus_token();

// The 16-byte identifier of the time frame dimension, zero until init_graphics has run.
const std::string& frame_dimension_time();
// Gives back its bytes at the exit clean-up (free_globals); it reads empty afterwards.
void release_frame_dimension_time();
inline constexpr const char* frame_dimension_time_text = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";

// Parses an identifier in braces, given as UTF-16LE bytes with or without the terminating zero,
// into its 16-byte form (the first three groups little-endian). False, leaving `out` alone, when
// the text is not one.
bool guid_from_text(std::string_view wide_text, std::string& out);

// The GBK text as UTF-16LE bytes with the terminating zero unit: 2 x (units + 1) bytes, so the
// empty text gives two zero bytes. A byte that is not GBK becomes "?".
std::string ansi_to_wide(std::string_view gbk_text);

} // namespace pc
