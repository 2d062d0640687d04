#pragma once
// A folder of the running test's own under the system's temporary folder, removed afterwards, and
// whole-file reads and writes for checking what the code wrote.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace pc::testing {

struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("pc_test_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string folder() const { return path.string(); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

inline std::string read_whole_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_whole_file(const std::filesystem::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

} // namespace pc::testing
