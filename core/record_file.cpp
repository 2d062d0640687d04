#include "core/record_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

// Sixteen hexadecimal digits from the system's random source.
std::string random_suffix(std::random_device& random) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int word = 0; word < 2; ++word) {
        std::uint32_t bits = random();
        for (int i = 0; i < 8; ++i, bits >>= 4) {
            out.push_back(hex[bits & 0xF]);
        }
    }
    return out;
}

// The temporary files of the RecordFiles open now, so an ending program can remove them.
struct OpenTemporaries {
    std::mutex lock;
    std::set<std::string> paths;
};

OpenTemporaries& open_temporaries() {
    static OpenTemporaries open;
    return open;
}

void note_open(const std::string& temporary) {
    OpenTemporaries& open = open_temporaries();
    const std::lock_guard<std::mutex> guard(open.lock);
    open.paths.insert(temporary);
}

void note_closed(const std::string& temporary) {
    OpenTemporaries& open = open_temporaries();
    const std::lock_guard<std::mutex> guard(open.lock);
    open.paths.erase(temporary);
}

} // namespace

void remove_unfinished_files() {
    OpenTemporaries& open = open_temporaries();
    const std::lock_guard<std::mutex> guard(open.lock);
    for (const std::string& temporary : open.paths) {
        ::unlink(temporary.c_str());
    }
    open.paths.clear();
}

RecordFile::~RecordFile() {
    abandon();
}

bool RecordFile::open_replacing(const std::string& path, ReplacingAccess access) {
    abandon();
    error_ = 0;
    target_ = path;
    // Asked before anything is created, so a failure can say truly whether an earlier file is kept.
    struct stat existing {};
    target_existed_ = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // A short name of our own in the target's folder, so the final rename stays on one file system
    // and a target name near the length limit still leaves room for it.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // The name is fresh (random) and created exclusively: a file or link already there under it, left
    // by anyone, is never opened or written through.
    std::random_device random;
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = folder + ".write-" + std::to_string(::getpid()) + "-" + random_suffix(random) + ".part";
        const mode_t mode = access == ReplacingAccess::owner_only ? 0600 : 0666;
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            error_ = errno;
            temporary_.clear();
            return false;
        }
    }
    note_open(temporary_);
    if (access == ReplacingAccess::owner_only) {
        ::fchmod(fd_, S_IRUSR | S_IWUSR); // whatever the umask left out
    } else if (target_existed_) {
        ::fchmod(fd_, existing.st_mode & 07777);
    }
    buffer_.resize(kChunkSize);
    buffered_ = 0;
    return true;
}

void RecordFile::append_beyond_buffer(const void* data, std::size_t size) {
    if (fd_ < 0 || error_ != 0) {
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (buffered_ + size > kChunkSize) {
        flush();
    }
    if (size >= kChunkSize) {
        write_through(bytes, size);
        return;
    }
    std::memcpy(buffer_.data() + buffered_, bytes, size);
    buffered_ += size;
}

bool RecordFile::close(bool sync) {
    if (fd_ < 0) {
        return true;
    }
    flush();
    if (sync && error_ == 0 && ::fsync(fd_) != 0) {
        error_ = errno;
    }
    if (::close(fd_) != 0 && error_ == 0) {
        error_ = errno;
    }
    fd_ = -1;
    buffered_ = 0;
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (error_ == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
    }
    if (error_ != 0) {
        ::unlink(temporary_.c_str());
    }
    note_closed(temporary_);
    temporary_.clear();
    return error_ == 0;
}

void RecordFile::abandon() {
    if (fd_ < 0) {
        return;
    }
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    note_closed(temporary_);
    temporary_.clear();
    buffered_ = 0;
    buffer_.clear();
}

void RecordFile::flush() {
    write_through(buffer_.data(), buffered_);
    buffered_ = 0;
}

// The first write the system refuses ends the writing: the file can no longer be whole.
void RecordFile::write_through(const unsigned char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
        ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno != EINTR) {
                error_ = errno;
            }
            continue;
        }
        if (written == 0) {
            error_ = EIO;
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

namespace {

bool write_whole(const std::string& path, const std::string& bytes, ReplacingAccess access, bool sync) {
    RecordFile file;
    if (!file.open_replacing(path, access)) {
        return false;
    }
    file.append(bytes.data(), bytes.size());
    return file.close(sync);
}

} // namespace

bool file_write_all(const std::string& path, const std::string& bytes) {
    return write_whole(path, bytes, ReplacingAccess::owner_only, true);
}

bool file_replace_all(const std::string& path, const std::string& bytes) {
    return write_whole(path, bytes, ReplacingAccess::like_target, false);
}

} // namespace pc
