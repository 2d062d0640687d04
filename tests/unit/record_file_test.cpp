#include "core/gbk_text.h"
#include "core/record_file.h"
#include "folder_faults.h"
#include "reporting/list_export.h"
#include "reporting/xls_writer.h"
#include "temp_folder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace pc;
namespace fs = std::filesystem;

namespace {

// Files in the folder besides `keep`: a temporary file left behind would show up here.
std::vector<std::string> other_files(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != keep) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

FileWriteFault save(const TextTable& table, const std::string& path) {
    XlsWriter writer;
    clear_writer_rows(writer);
    writer.save_table(table, path);
    return writer.save_fault();
}

// A table of about 40 KB, more than the small disk holds.
TextTable long_table() {
    return TextTable(1000, TextRow{"0123456789012345678901234567"});
}

} // namespace

TEST(RecordFile, ReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    pc::testing::TempFolder folder;
    const std::string path = folder.file("a.xls");
    pc::testing::write_whole_file(path, std::string(100000, 'x'));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(save({{"ID"}}, path).error, 0);
    // BOF, CODEPAGE and EOF, and one label cell of two bytes.
    EXPECT_EQ(pc::testing::read_whole_file(path).size(), 22u + 12 + 2);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(other_files(folder.path, "a.xls").empty());

    // A name as long as the file system allows still has room for the temporary file beside it.
    const std::string longest = std::string(251, 'n') + ".xls";
    EXPECT_EQ(save({{"ID"}}, folder.file(longest)).error, 0);
    EXPECT_TRUE(fs::exists(folder.file(longest)));
}

TEST(RecordFile, AppendsOfEverySizeReachTheFileInOrder) {
    // Small records that end exactly on, and straddle, the 64 KB the file gathers before a write, and
    // pieces of that size and beyond, which go to the system at once. Every other piece is built in
    // the room the file gives, where it gives any: for pieces smaller than the buffer.
    constexpr std::size_t chunk = 64 * 1024;
    const std::vector<std::vector<std::size_t>> cases = {
        {7, 7, 7},
        std::vector<std::size_t>(chunk / 8 + 3, 8),
        std::vector<std::size_t>(2 * chunk / 7 + 5, 7),
        {chunk - 1, 1, 1},
        {5, chunk, 5},
        {3, chunk + 17, chunk - 3, 2},
    };
    pc::testing::TempFolder folder;
    const std::string path = folder.file("r.bin");
    for (const auto& sizes : cases) {
        std::string expected;
        RecordFile file;
        EXPECT_EQ(file.room(1), nullptr);
        ASSERT_TRUE(file.open_replacing(path));
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            std::string piece(sizes[i], '\0');
            for (char& c : piece) {
                c = static_cast<char>('a' + expected.size() % 26);
                expected.push_back(c);
            }
            if (i % 2 == 0) {
                file.append(piece.data(), piece.size());
            } else if (unsigned char* room = file.room(piece.size())) {
                EXPECT_LT(piece.size(), chunk);
                std::memcpy(room, piece.data(), piece.size());
            } else {
                EXPECT_GE(piece.size(), chunk);
                file.append(piece.data(), piece.size());
            }
        }
        ASSERT_TRUE(file.close());
        EXPECT_EQ(pc::testing::read_whole_file(path), expected) << sizes.size() << " pieces";
    }
}

TEST(RecordFile, AFolderOfThatNameIsLeftAloneAndSaid) {
    pc::testing::TempFolder folder;
    const std::string path = folder.file("a.xls");
    fs::create_directory(path);
    const FileWriteFault fault = save({{"ID"}}, path);
    EXPECT_NE(fault.error, 0);
    EXPECT_FALSE(fault.earlier_file);
    EXPECT_EQ(export_failure_text(fault), gbk("导出失败：已有同名的文件夹，请换一个文件名。"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
    EXPECT_TRUE(other_files(folder.path, "a.xls").empty());
}

// One byte more than a file name may have: the temporary file beside it is made, but cannot take a
// name the file system refuses.
TEST(RecordFile, ANameTooLongIsSaidInChinese) {
    pc::testing::TempFolder folder;
    const FileWriteFault fault = save({{"ID"}}, folder.file(std::string(252, 'n') + ".xls"));
    EXPECT_EQ(fault.error, ENAMETOOLONG);
    EXPECT_FALSE(fault.earlier_file);
    EXPECT_EQ(export_failure_text(fault), gbk("导出失败：文件名太长，请换一个短一些的文件名。"));
    EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST(RecordFile, AReadOnlyFolderGetsNoFileAndIsSaid) {
    pc::testing::TempFolder folder;
    const fs::path locked = folder.path / "locked";
    pc::testing::FaultyFolder fault(locked, pc::testing::FaultyFolder::read_only);
    PC_REQUIRE_FAULTY_FOLDER(fault);
    EXPECT_EQ(export_failure_text(save({{"ID"}}, (locked / "a.xls").string())),
              fault.mounted() ? gbk("导出失败：该文件夹所在的磁盘是只读的，请另选保存位置。")
                              : gbk("导出失败：没有写入该文件夹的权限，请另选保存位置。"));
    EXPECT_TRUE(fs::is_empty(locked));
}

// A full disk keeps an earlier file of that name and says so; with no earlier file it says only
// that the disk is full.
TEST(RecordFile, AFullDiskKeepsThePreviousFileAndSaysSoOnlyWhenThereWasOne) {
    pc::testing::TempFolder folder;
    const fs::path small = folder.path / "small";
    pc::testing::FaultyFolder fault(small, pc::testing::FaultyFolder::full_disk);
    PC_REQUIRE_FAULTY_FOLDER(fault);
    const std::string fresh = (small / "fresh.xls").string();
    const FileWriteFault no_earlier = save(long_table(), fresh);
    EXPECT_EQ(no_earlier.error, ENOSPC);
    EXPECT_FALSE(no_earlier.earlier_file);
    EXPECT_EQ(export_failure_text(no_earlier), gbk("导出失败：磁盘空间不足。"));
    EXPECT_TRUE(fs::is_empty(small));

    const std::string path = (small / "a.xls").string();
    ASSERT_EQ(save({{"previous"}}, path).error, 0);
    const std::string previous = pc::testing::read_whole_file(path);
    const FileWriteFault earlier = save(long_table(), path);
    EXPECT_TRUE(earlier.earlier_file);
    EXPECT_EQ(export_failure_text(earlier), gbk("导出失败：磁盘空间不足。原有的同名文件未被改动。"));
    EXPECT_EQ(pc::testing::read_whole_file(path), previous);
    EXPECT_TRUE(other_files(small, "a.xls").empty());
}
