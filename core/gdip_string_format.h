#pragma once
// Owns one string format of the graphics layer: how a text is laid out in its rectangle.
#include <cstdint>

namespace pc {

inline constexpr int string_format_no_fit_black_box = 0x0004;
inline constexpr int string_format_no_wrap = 0x1000;
inline constexpr int string_alignment_near = 0;
inline constexpr int string_alignment_centre = 1;
inline constexpr int string_alignment_far = 2;

class GdipStringFormat {
  public:
    GdipStringFormat() = default;
    ~GdipStringFormat() { destroy(); }
    GdipStringFormat(const GdipStringFormat&) = delete;
    GdipStringFormat& operator=(const GdipStringFormat&) = delete;

    void destroy() { release(); }
    void release();
    void create(int flags, int language = 0);
    void set_alignment(int alignment);
    void set_line_alignment(int alignment);
    // Horizontal first, then vertical.
    void set_alignments(int horizontal, int vertical);
    void set_handle(std::uint32_t handle);
    std::uint32_t handle() const { return gdip_handle_; }

  private:
    std::uint32_t gdip_handle_ = 0;
};

} // namespace pc
