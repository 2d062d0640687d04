#pragma once
// PluginsPage: page 8 of the main window, the plugins found beside the program.
namespace pc::ui {
class Window;
}

namespace pc {

// Selects the page, clears the list, lets the page show and scans the plugins again.
void show_plugins_page(ui::Window& main);
// Binds the list's click, which starts the plugin of the row.
void bind_plugins_page(ui::Window& main);

} // namespace pc
