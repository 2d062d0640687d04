#pragma once
// Folders that refuse writes, for testing how files are written when the system says no: one where
// nothing may be created and one on a disk that fills up after a few kilobytes. A user whom folder
// modes do not stop (root) gets a small file system mounted over the folder instead. Only root may
// mount one, so a full disk is made for root only; PC_REQUIRE_FAULTY_FOLDER skips a test for any
// other user that cannot have its folder.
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

    // `path` is an empty folder, made here when it is not there yet.
    FaultyFolder(const std::filesystem::path& path, Kind kind) : path_(path) {
        std::filesystem::create_directories(path_);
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
    // Whether the folder is a small file system mounted over it (root) rather than a folder whose
    // mode refuses writes: a read-only one then refuses with EROFS instead of EACCES.
    bool mounted() const { return mounted_; }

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

// Ends the running test when the faulty folder could not be made: skipped for a user who may not
// mount a file system, failed for root, who always can.
#define PC_REQUIRE_FAULTY_FOLDER(fault)                                                                      \
    do {                                                                                                     \
        if (!(fault).ready()) {                                                                              \
            if (::geteuid() == 0) {                                                                          \
                FAIL() << "root could not make the faulty folder";                                           \
            }                                                                                                \
            GTEST_SKIP() << "cannot make the faulty folder as a user who may not mount file systems";        \
        }                                                                                                    \
    } while (false)
