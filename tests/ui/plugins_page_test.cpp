#include "../unit/damaged_plugins.h"
#include "../unit/temp_folder.h"
#include "app/console_windows.h"
#include "core/gbk_text.h"
#include "form/MainWindow.h"
#include "form/PluginsPage.h"
#include "net/plugin_host.h"
#include "runtime/list_icons.h"
#include "ui_fixture.h"
#include "window_input.h"

#include <QBuffer>
#include <QImage>
#include <QTreeView>
#include <filesystem>

using namespace pc;
using pc::test::left_click;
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
    EXPECT_EQ(main->list_view_column_title(form::PluginsPage::插件列表, 1), gbk("插件说明"));
    for (int press = 1; press <= 2; ++press) {
        main->press(form::MainWindow::首页按钮);
        EXPECT_EQ(main->tab_current(form::MainWindow::选择夹), 8);
        // The plugin's row only: the file without _StartUp gives none.
        ASSERT_EQ(main->list_view_count(form::PluginsPage::插件列表), 1);
        EXPECT_EQ(main->list_view_item_text(form::PluginsPage::插件列表, 0, 0), gbk("全功能插件"));
        EXPECT_EQ(main->list_view_item_text(form::PluginsPage::插件列表, 0, 2),
                  "1.0 call " + std::to_string(press));
        EXPECT_TRUE(ui::list_row_has_picture(*main, form::PluginsPage::插件列表, 0));
        EXPECT_EQ(plugin_files(), std::vector<std::string>{"b.lanxiu_main"});
    }
    // A click on the row starts its plugin; a click below the rows starts nothing, also after one on
    // the row.
    auto* view = qobject_cast<QTreeView*>(main->control(form::PluginsPage::插件列表));
    ASSERT_NE(view, nullptr);
    main->widget()->show();
    const QPoint on_row = view->visualRect(view->model()->index(0, 1)).center();
    const QPoint below_rows(on_row.x(), view->viewport()->height() - 5);
    ASSERT_FALSE(view->indexAt(below_rows).isValid());
    left_click(view->viewport(), below_rows);
    EXPECT_EQ(pc::testing::read_whole_file(log), "");
    left_click(view->viewport(), on_row);
    EXPECT_EQ(pc::testing::read_whole_file(log), "0 0 0|#P##" + gbk("真") + "\n");
    left_click(view->viewport(), below_rows);
    EXPECT_EQ(pc::testing::read_whole_file(log), "0 0 0|#P##" + gbk("真") + "\n");

    unsetenv("PC_PLUGIN_LOG");
    ui::set_run_directory("");
}

// Files named like plugins that would end the console if it loaded them: copies cut short (the loader
// would map them past their end), and libraries whole in length but damaged inside, in their dynamic
// section or their symbol and hash tables (the loader trusts those). Beside them files that are no
// libraries at all, and a good plugin. The page lists the good plugin, at every press, and nothing
// else: no row and no message for the others.
TEST_F(WindowTest, PluginsPageListsOnlyThePluginsThatLoad) {
    DbConnection conn;
    PC_USE_TEST_DATABASE(conn);
    pc::testing::TempFolder folder;
    const fs::path plugins = folder.path / "plugins";
    fs::create_directory(plugins);
    const std::string library =
        pc::testing::read_whole_file(fs::path(PC_TEST_PLUGIN_DIR) / "full.lanxiu_main");
    // Cut in its section headers, at the end of the file, and in its segments (the first 8 KiB).
    pc::testing::write_whole_file(plugins / "half.lanxiu_main", library.substr(0, library.size() - 100));
    pc::testing::write_whole_file(plugins / "start.lanxiu_main", library.substr(0, 8192));
    pc::testing::write_whole_file(plugins / "empty.lanxiu_main", "");
    pc::testing::write_whole_file(plugins / "说明.lanxiu_main", "安装说明\n");
    for (const pc::testing::DamagedPlugin& damaged : pc::testing::damaged_plugins(library)) {
        pc::testing::write_whole_file(plugins / damaged.file, damaged.bytes);
    }
    fs::copy_file(fs::path(PC_TEST_PLUGIN_DIR) / "full.lanxiu_main", plugins / "good.lanxiu_main");
    ui::set_run_directory(folder.folder());

    login_state().is_main_account = 1;
    login_state().provider_name = "P";
    ui::Window* main = create_main_window();
    ASSERT_NE(main, nullptr);
    for (int press = 1; press <= 2; ++press) {
        main->press(form::MainWindow::首页按钮);
        ASSERT_EQ(main->list_view_count(form::PluginsPage::插件列表), 1);
        EXPECT_EQ(main->list_view_item_text(form::PluginsPage::插件列表, 0, 0), gbk("全功能插件"));
        EXPECT_EQ(main->list_view_item_text(form::PluginsPage::插件列表, 0, 2),
                  "1.0 call " + std::to_string(press));
        EXPECT_TRUE(ui::list_row_has_picture(*main, form::PluginsPage::插件列表, 0));
        EXPECT_EQ(plugin_files(), std::vector<std::string>{"good.lanxiu_main"});
    }
    EXPECT_TRUE(messages.empty());
    release_plugin_libraries();
    ui::set_run_directory("");
}

// A picture that does not decode takes no place in the image list: its row stays plain and the next
// picture still gets the next index, so every later row keeps its own icon.
TEST_F(WindowTest, ImageListSkipsBytesThatAreNoPicture) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const std::string picture(png.constData(), static_cast<std::size_t>(png.size()));

    ui::Window* page = ui::Window::load(form::PluginsPage::PluginsPage);
    ASSERT_NE(page, nullptr);
    const ui::ImageList icons = ui::image_list_create(32, 32);
    const struct {
        std::string bytes;
        int index;
    } cases[] = {{picture, 0}, {"not a picture", -1}, {"", -1}, {picture, 1}};
    for (const auto& c : cases) {
        const int image_index = ui::image_list_add(icons, c.bytes);
        EXPECT_EQ(image_index, c.index);
        const int row = page->list_add_row(form::PluginsPage::插件列表, "p");
        ui::list_set_row_image(*page, form::PluginsPage::插件列表, row, icons, image_index);
        EXPECT_EQ(ui::list_row_has_picture(*page, form::PluginsPage::插件列表, row), c.index >= 0) << row;
    }
    page->close();
}
