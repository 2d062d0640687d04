#include "core/ini_file.h"

#include "temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

TEST(IniFile, ReadIgnoresCaseAndMissingReadsEmpty) {
    TempFolder dir;
    auto file = (dir.path / "a.ini").string();
    write_whole_file(file, "; note\r\n[Other]\r\nzhifubao=1\r\n[SXF]\r\n ZhiFuBao = 0.38 \r\nweixin=\r\n");
    EXPECT_EQ(ini_read(file, "sxf", "zhifubao"), "0.38");
    EXPECT_EQ(ini_read(file, "sxf", "weixin"), "");
    EXPECT_EQ(ini_read(file, "sxf", "missing"), "");
    EXPECT_EQ(ini_read(file, "nosection", "zhifubao"), "");
    EXPECT_EQ(ini_read((dir.path / "none.ini").string(), "sxf", "zhifubao"), "");
}

TEST(IniFile, WriteCreatesFileAndSection) {
    TempFolder dir;
    auto file = (dir.path / "sxf.ini").string();
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", "0.38"));
    EXPECT_TRUE(ini_write(file, "sxf", "weixin", "0.6"));
    EXPECT_EQ(read_whole_file(file), "[sxf]\r\nzhifubao=0.38\r\nweixin=0.6\r\n");
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", ""));
    EXPECT_EQ(read_whole_file(file), "[sxf]\r\nzhifubao=\r\nweixin=0.6\r\n");
}

TEST(IniFile, WriteKeepsEveryOtherLine) {
    TempFolder dir;
    auto file = (dir.path / "x.ini").string();
    write_whole_file(file, "; comment\n[a]\nk=1\n\n[SXF]\nweixin=0.6\n\n[b]\nz=2\n");
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", "\xA3\xB0\xA3\xAE\xA3\xB6")); // GBK bytes as typed
    EXPECT_TRUE(ini_write(file, "c", "n", "3"));
    EXPECT_EQ(
        read_whole_file(file),
        "; "
        "comment\n[a]\nk=1\n\n[SXF]\nweixin=0.6\nzhifubao=\xA3\xB0\xA3\xAE\xA3\xB6\n\n[b]\nz=2\n[c]\nn=3\n");
    EXPECT_EQ(ini_read(file, "sxf", "zhifubao"), "\xA3\xB0\xA3\xAE\xA3\xB6");
}

TEST(IniFile, WriteToUnwritableFolderFails) {
    EXPECT_FALSE(ini_write("/nonexistent-folder/x.ini", "s", "k", "v"));
}
