#pragma once
// Files written whole or not at all. A RecordFile takes many small records and hands them to the
// system in large chunks, so a worksheet of a million cells streams to disk without a system call
// per record and without ever being held whole in memory.
//
// The records go to a temporary file beside the target, which replaces the target only once every
// byte is written and the file is closed: a write that fails (a full disk, say) leaves the previous
// file of that name as it was and no partial file behind.
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace pc {

// Why a file was not written: the system's error number (0 when it was written), and whether a
// regular file of the target's name was there when the writing began. The target is never touched by
// a write that fails, so such a file is still there as it was.
struct FileWriteFault {
    int error = 0;
    bool earlier_file = false;
};

// Who may read the file that replaces the target.
enum class ReplacingAccess {
    like_target, // the permissions of the file it replaces, or those of a new file
    owner_only,  // read and write for its owner only, whatever the replaced file allowed
};

class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    // A file still open is abandoned: its temporary file is removed and the target left alone.
    ~RecordFile();

    // Creates the temporary file beside `path`, with the permissions `access` gives. False, with
    // error() set, when it cannot be created.
    bool open_replacing(const std::string& path, ReplacingAccess access = ReplacingAccess::like_target);
    bool is_open() const { return fd_ >= 0; }

    // Does nothing while no file is open, and after a write has failed. A record that fits the
    // buffer is copied into it right here; only a full buffer or a large record costs a call.
    void append(const void* data, std::size_t size) {
        if (size < kChunkSize - buffered_ && fd_ >= 0 && error_ == 0) {
            std::memcpy(buffer_.data() + buffered_, data, size);
            buffered_ += size;
            return;
        }
        append_beyond_buffer(data, size);
    }
    // Room for a record of `size` bytes built in place: the place in the buffer where the caller
    // puts exactly that many bytes right away, writing out what is buffered first when they would
    // not fit. Null while no file is open, after a write has failed, and for a size of a whole
    // buffer or more (append those).
    unsigned char* room(std::size_t size) {
        if (fd_ < 0 || error_ != 0 || size >= kChunkSize) {
            return nullptr;
        }
        if (size > kChunkSize - buffered_) {
            flush();
            if (error_ != 0) {
                return nullptr;
            }
        }
        unsigned char* at = buffer_.data() + buffered_;
        buffered_ += size;
        return at;
    }

    // Writes what is still buffered, closes the file and puts it in place of the target; with `sync`
    // the bytes reach the disk before the rename. True when the target now holds every byte
    // appended; otherwise the temporary file is removed, the target is as it was, and error() tells
    // why. Harmless (true) when nothing is open.
    bool close(bool sync = false);

    // The system's error number of the last open_replacing or close that failed; 0 after success.
    int error() const { return error_; }
    // That error, with whether the last open_replacing found a regular file of the target's name.
    FileWriteFault fault() const { return {error_, target_existed_}; }

  private:
    // The bytes gathered before they go to the system in one write.
    static constexpr std::size_t kChunkSize = 64 * 1024;

    void append_beyond_buffer(const void* data, std::size_t size);
    void flush();
    void write_through(const unsigned char* data, std::size_t size);
    void abandon();

    int fd_ = -1;
    int error_ = 0;
    bool target_existed_ = false;
    std::string target_;
    std::string temporary_;
    std::vector<unsigned char> buffer_; // kChunkSize bytes while a file is open
    std::size_t buffered_ = 0;          // of which the first are waiting to be written
};

// Removes the temporary file of every RecordFile still open, leaving each target as it was: the
// program is ending while it writes one (end_program), and no hidden partial file is to stay behind.
void remove_unfinished_files();

// Writes the whole file, creating or replacing it, readable and writable by its owner only, and on
// the disk before it takes the target's place; false when it could not be written, and then an
// earlier file of that name is left as it was.
bool file_write_all(const std::string& path, const std::string& bytes);

// The same, with the permissions of the file it replaces (or those of a new file).
bool file_replace_all(const std::string& path, const std::string& bytes);

} // namespace pc
