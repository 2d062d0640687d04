#include "core/gbk_text.h"
#include "net/plugin_host.h"
#include "temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

namespace {

class PluginHostTest : public ::testing::Test {
  protected:
    TempFolder folder;

    void SetUp() override {
        // a: no _StartUp; b: fills every slot; c: writes only its name.
        fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "no_startup.lanxiu_main", folder.path / "a.lanxiu_main");
        fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "full.lanxiu_main", folder.path / "b.lanxiu_main");
        fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "name_only.lanxiu_main", folder.path / "c.lanxiu_main");
        fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "oversized.lanxiu_main", folder.path / "D.Lanxiu_Main");
        fs::create_directory(folder.path / "y.lanxiu_main");
        write_whole_file(folder.path / "e.lanxiu_main.bak", "not a plugin");
        write_whole_file(folder.path / "notes.txt", "not a plugin");
    }
};

} // namespace

TEST(PluginContext, TextPerAccountKind) {
    LoginState main_account;
    main_account.is_main_account = 1;
    main_account.provider_name = "P";
    EXPECT_EQ(plugin_context_text(main_account), "#P##" + gbk("真"));
    LoginState sub;
    sub.sub_user = "s";
    sub.provider_name = "P";
    sub.nickname = gbk("小王");
    EXPECT_EQ(plugin_context_text(sub), "s#P#" + gbk("小王") + "#" + gbk("假"));
}

TEST_F(PluginHostTest, FindsRegularPluginFilesOnly) {
    std::vector<std::string> names = find_plugin_files(folder.folder());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"D.Lanxiu_Main", "a.lanxiu_main", "b.lanxiu_main", "c.lanxiu_main"}));
    EXPECT_TRUE(find_plugin_files(folder.file("missing")).empty());
}

TEST_F(PluginHostTest, SharedDescriptorCarriesUnwrittenSlotsOver) {
    // a has no _StartUp and gone.lanxiu_main is no file: neither gives a row.
    std::vector<PluginEntry> rows = scan_plugin_files(
        folder.folder(), {"a.lanxiu_main", "b.lanxiu_main", "c.lanxiu_main", "gone.lanxiu_main"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].file, "b.lanxiu_main");
    EXPECT_EQ(rows[0].name, gbk("全功能插件"));
    EXPECT_EQ(rows[0].text1, "does everything");
    EXPECT_EQ(rows[0].text2, "1.0 call 1");
    EXPECT_EQ(rows[0].icon.substr(0, 2), "BM");
    EXPECT_EQ(rows[1].file, "c.lanxiu_main");
    EXPECT_EQ(rows[1].name, "second");
    EXPECT_EQ(rows[1].text1, rows[0].text1);
    EXPECT_EQ(rows[1].text2, rows[0].text2);
    EXPECT_EQ(rows[1].icon, rows[0].icon);

    // A second scan calls _StartUp again without loading the library again.
    rows = scan_plugin_files(folder.folder(), {"b.lanxiu_main"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text2, "1.0 call 2");
    release_plugin_libraries();
}

TEST_F(PluginHostTest, SlotsAreReadWithinTheirBlocks) {
    // D claims a 2 GB icon in a 16-byte block and leaves its description without a NUL.
    std::vector<PluginEntry> rows = scan_plugin_files(folder.folder(), {"b.lanxiu_main", "D.Lanxiu_Main"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, "oversized");
    EXPECT_EQ(rows[1].icon, "");
    EXPECT_EQ(rows[1].text1.substr(0, 4), "desc");
    EXPECT_LT(rows[1].text1.size(), 64u);
    EXPECT_EQ(rows[1].text2, rows[0].text2);
    release_plugin_libraries();
}

// What the cell holds after _StartUp: the shared descriptor gives a row; emptied (null), the plugin
// failed to start and gives none, like one without _StartUp, and the scan goes on.
TEST_F(PluginHostTest, AnEmptiedCellIsAPluginThatFailedToStart) {
    fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "null_cell.lanxiu_main", folder.path / "n.lanxiu_main");
    struct Case {
        std::vector<std::string> scanned;
        std::vector<std::string> rows; // file and name of each row
    };
    const Case cases[] = {
        {{"n.lanxiu_main"}, {}},
        {{"b.lanxiu_main", "n.lanxiu_main"}, {"b.lanxiu_main " + gbk("全功能插件")}},
        // The name the failed plugin left in the shared descriptor is replaced by the next one's.
        {{"n.lanxiu_main", "c.lanxiu_main"}, {"c.lanxiu_main second"}},
        {{"n.lanxiu_main", "a.lanxiu_main", "n.lanxiu_main", "b.lanxiu_main"},
         {"b.lanxiu_main " + gbk("全功能插件")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanned.size());
        std::vector<std::string> rows;
        for (const PluginEntry& row : scan_plugin_files(folder.folder(), c.scanned)) {
            rows.push_back(row.file + " " + row.name);
        }
        EXPECT_EQ(rows, c.rows);
    }
    release_plugin_libraries();
}

TEST_F(PluginHostTest, LaunchPassesTheContextText) {
    const std::string log = folder.file("calls.log");
    setenv("PC_PLUGIN_LOG", log.c_str(), 1);
    LoginState sub;
    sub.sub_user = "s";
    sub.provider_name = "P";
    sub.nickname = "n";
    launch_plugin(folder.folder(), "b.lanxiu_main", sub);
    EXPECT_EQ(read_whole_file(log), "0 0 0|s#P#n#" + gbk("假") + "\n");
    EXPECT_EQ(invoke_plugin_export(folder.file("b.lanxiu_main"), "_nothing", 0, 0, 0, 0), -1);
    EXPECT_EQ(invoke_plugin_export(folder.file("missing.lanxiu_main"), "_windows", 0, 0, 0, 0), -1);
    EXPECT_EQ(invoke_plugin_export(folder.file("a.lanxiu_main"), "_windows", 0, 0, 0, 0), 0);
    unsetenv("PC_PLUGIN_LOG");
}
