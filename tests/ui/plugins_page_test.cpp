#include "../unit/temp_folder.h"
#include "core/console_windows.h"
#include "core/gbk_text.h"
#include "net/plugin_host.h"
#include "runtime/list_icons.h"
#include "ui_fixture.h"

#include <filesystem>

using namespace pc;
using pc::test::WindowTest;
namespace fs = std::filesystem;

TEST_F(WindowTest, PluginsPageListsAndLaunchesPlugins) {
    DbConnection conn;
    PC_USE_TEST_DATABASE(conn);
    pc::testing::TempFolder folder;
    fs::create_directory(folder.path / "plugins");
    fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "full.lanxiu_main",
                  folder.path / "plugins" / "b.lanxiu_main");
    fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "no_startup.lanxiu_main",
                  folder.path / "plugins" / "a.lanxiu_main");
    ui::set_run_directory(folder.folder());
    const std::string log = folder.file("calls.log");
    setenv("PC_PLUGIN_LOG", log.c_str(), 1);

    login_state().is_main_account = 1;
    login_state().provider_name = "P";
    ui::Window* main = create_main_window();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->list_view_column_title("插件列表", 1), gbk("插件说明"));
    for (int press = 1; press <= 2; ++press) {
        main->press("首页按钮");
        EXPECT_EQ(main->tab_current("选择夹"), 8);
        ASSERT_EQ(main->list_view_count("插件列表"), 1);
        EXPECT_EQ(main->list_view_item_text("插件列表", 0, 0), gbk("全功能插件"));
        EXPECT_EQ(main->list_view_item_text("插件列表", 0, 2), "1.0 call " + std::to_string(press));
        EXPECT_TRUE(ui::list_row_has_picture(*main, "插件列表", 0));
        EXPECT_EQ(plugin_files(), std::vector<std::string>{"b.lanxiu_main"});
    }
    main->list_select_row("插件列表", 0);
    main->press("插件列表");
    EXPECT_EQ(pc::testing::read_whole_file(log), "0 0 0|#P##" + gbk("真") + "\n");

    unsetenv("PC_PLUGIN_LOG");
    ui::set_run_directory("");
}
