#pragma once
// Folders that refuse writes, for testing how files are written when the system says no: one where
// nothing may be created and one on a disk that fills up after a few kilobytes. A user whom folder
// modes do not stop (root) gets a small file system mounted over the folder instead; where that is
// not allowed either, the test is skipped.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc::testing {

class FaultyFolder {
  public:
    enum Kind { read_only, full_disk };

    // `path` must be an empty folder that exists.
    FaultyFolder(const std::filesystem::path& path, Kind kind) : path_(path) {
        if (kind == read_only) {
            ::chmod(path_.c_str(), 0555);
            if (!can_create_file()) {
                ready_ = true;
                return;
            }
            ::chmod(path_.c_str(), 0755);
        }
        const unsigned long flags = kind == read_only ? MS_RDONLY : 0;
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", flags, "size=16k") == 0;
        ready_ = mounted_ && (kind == full_disk || !can_create_file());
    }
    ~FaultyFolder() {
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
        }
        ::chmod(path_.c_str(), 0755);
    }
    FaultyFolder(const FaultyFolder&) = delete;
    FaultyFolder& operator=(const FaultyFolder&) = delete;

    // False when this system cannot make such a folder for us.
    bool ready() const { return ready_; }

  private:
    bool can_create_file() const {
        const std::string probe = (path_ / "probe").string();
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

    std::filesystem::path path_;
    bool mounted_ = false;
    bool ready_ = false;
};

} // namespace pc::testing
