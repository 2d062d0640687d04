#include "reporting/record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pc {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

} // namespace

RecordFile::~RecordFile() {
    close();
}

bool RecordFile::open_replacing(const std::string& path) {
    close();
    // unlink, not remove: remove() would also take away an empty folder of that name.
    ::unlink(path.c_str());
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        buffer_.reserve(kChunkSize);
    }
    return fd_ >= 0;
}

void RecordFile::append(const void* data, std::size_t size) {
    if (fd_ < 0) {
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (buffer_.size() + size > kChunkSize) {
        flush();
    }
    if (size >= kChunkSize) {
        write_through(bytes, size);
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void RecordFile::close() {
    if (fd_ < 0) {
        return;
    }
    flush();
    ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

void RecordFile::flush() {
    write_through(buffer_.data(), buffer_.size());
    buffer_.clear();
}

// Failures are not reported to anyone (the exports show no message either way); a chunk the system
// refuses is dropped and writing goes on with the next one.
void RecordFile::write_through(const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd_, data, size);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace pc
