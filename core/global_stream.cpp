/*
 * Serves bytes from a std::string through a position-based stream. GlobalStream owns either a
 * copied block that its stream borrows, or a stream with a growable block of its own, and reports
 * that block's size and contents.
 */
#include "core/global_stream.h"

#include <algorithm>
#include <cstring>

namespace pc {

std::size_t MemoryStream::read(char* out, std::size_t count) {
    const std::string& b = *block_;
    // Seek may move past the end, so such a position reads nothing.
    if (position_ >= b.size()) {
        return 0;
    }
    std::size_t n = std::min(count, b.size() - position_);
    std::memcpy(out, b.data() + position_, n);
    position_ += n;
    return n;
}

std::size_t MemoryStream::write(const char* data, std::size_t count) {
    std::string& b = *block_;
    std::size_t end = position_ + count;
    if (end > b.size()) {
        if (own_ != nullptr) {
            // Growing from a position past the end fills the gap with zero bytes.
            b.resize(end);
        } else {
            // A borrowed block is clipped: with size 10 and position 8, writing 5 bytes copies 2
            // and leaves the position at 10.
            count = position_ < b.size() ? b.size() - position_ : 0;
            end = position_ + count;
        }
    }
    if (count > 0) {
        std::memcpy(b.data() + position_, data, count);
    }
    position_ = end;
    return count;
}

bool MemoryStream::seek(std::int64_t offset, Origin origin) {
    std::int64_t base = origin == from_start     ? 0
                        : origin == from_current ? static_cast<std::int64_t>(position_)
                                                 : static_cast<std::int64_t>(block_->size());
    std::int64_t target = base + offset;
    // Targets past the end are accepted; only a negative one is refused.
    if (target < 0) {
        return false;
    }
    position_ = static_cast<std::size_t>(target);
    return true;
}

void GlobalStream::release() {
    // The stream goes first: over a borrowed block it must not outlive it.
    istream_.reset();
    memory_.reset();
}

MemoryStream* GlobalStream::create(const std::optional<std::string>& bytes) {
    release();
    if (bytes) {
        memory_ = std::make_unique<std::string>(*bytes);
        istream_ = std::make_unique<MemoryStream>(memory_.get());
    } else {
        istream_ = std::make_unique<MemoryStream>();
    }
    return istream_.get();
}

const std::string* GlobalStream::block() const {
    // The copied block comes first; otherwise the stream's own block is reported.
    if (memory_ != nullptr) {
        return memory_.get();
    }
    return istream_ != nullptr ? &istream_->block() : nullptr;
}

std::size_t GlobalStream::size() const {
    const std::string* b = block();
    return b == nullptr ? 0 : b->size();
}

std::string GlobalStream::bytes() const {
    const std::string* b = block();
    return b == nullptr ? std::string() : *b;
}

} // namespace pc
