#pragma once
// A memory block with a stream over it: how picture bytes reach the decoder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pc {

// A seekable stream over a memory block. Over a borrowed block it never grows it beyond its end;
// over its own block a write past the end grows the block.
class MemoryStream {
  public:
    enum Origin { from_start = 0, from_current = 1, from_end = 2 };

    // Over a block that someone else owns and that outlives the stream.
    explicit MemoryStream(std::string* borrowed_block) : block_(borrowed_block) {}
    // Over a block of its own, empty at first.
    MemoryStream() : own_(std::make_unique<std::string>()), block_(own_.get()) {}

    // Bytes read, fewer than asked at the end of the block.
    std::size_t read(char* out, std::size_t count);
    // Bytes written; over a borrowed block, only what fits before its end.
    std::size_t write(const char* data, std::size_t count);
    // False, leaving the position alone, for a position before the start.
    bool seek(std::int64_t offset, Origin origin = from_start);
    std::size_t position() const { return position_; }
    const std::string& block() const { return *block_; }
    bool owns_block() const { return own_ != nullptr; }

  private:
    std::unique_ptr<std::string> own_;
    std::string* block_;
    std::size_t position_ = 0;
};

class GlobalStream {
  public:
    GlobalStream() = default;
    ~GlobalStream() { destroy(); }
    // The block and the stream have one owner each: a copy would free them twice.
    GlobalStream(const GlobalStream&) = delete;
    GlobalStream& operator=(const GlobalStream&) = delete;

    void destroy() { release(); }
    // Frees the stream and the block, each once; afterwards the object holds nothing.
    void release();
    // With bytes: a block holding a copy of them and a stream over it that leaves the block to this
    // object. Without: a stream that owns a growable block. Returns the stream.
    MemoryStream* create(const std::optional<std::string>& bytes = std::nullopt);
    MemoryStream* stream() const { return istream_.get(); }
    // 0 when the object holds nothing.
    std::size_t size() const;
    std::string bytes() const;

  private:
    const std::string* block() const;

    std::unique_ptr<std::string> memory_;
    std::unique_ptr<MemoryStream> istream_;
};

} // namespace pc
