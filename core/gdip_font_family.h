#pragma once
// Owns one font family of the graphics layer. Used only as a temporary while a font is made.
#include <cstdint>
#include <string>

namespace pc {

class GdipFontFamily {
  public:
    GdipFontFamily() = default;
    ~GdipFontFamily() { destroy(); }
    // One owner per handle: a copy would delete the family twice.
    GdipFontFamily(const GdipFontFamily&) = delete;
    GdipFontFamily& operator=(const GdipFontFamily&) = delete;

    void destroy() { release(); }
    void release();
    // Looks the family up among the installed fonts; handle 0 when there is none.
    int from_name(const std::string& name);
    std::uint32_t handle() const { return gdip_handle_; }
    void set_handle(std::uint32_t handle);

  private:
    std::uint32_t gdip_handle_ = 0;
};

} // namespace pc
