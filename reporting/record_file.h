#pragma once
// An output file that takes many small records and hands them to the system in large chunks, so a
// worksheet of a million cells streams to disk without a system call per record and without ever
// being held whole in memory.
#include <cstddef>
#include <string>
#include <vector>

namespace pc {

class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // Deletes a file at path, then creates it anew. A file that could not be deleted (for example
    // in a folder we may not change) is truncated instead, so no byte of the old contents can be
    // left behind the new end. False when the file cannot be opened at all.
    bool open_replacing(const std::string& path);
    bool is_open() const { return fd_ >= 0; }

    // Does nothing while no file is open.
    void append(const void* data, std::size_t size);

    // Writes what is still buffered and closes the file; harmless when nothing is open.
    void close();

  private:
    void flush();
    void write_through(const unsigned char* data, std::size_t size);

    int fd_ = -1;
    std::vector<unsigned char> buffer_;
};

} // namespace pc
