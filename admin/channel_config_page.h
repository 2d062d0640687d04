#pragma once
// ChannelConfigPage: page 4 of the main window, the account's payment-channel configuration rows.
#include "core/database.h"
namespace pc::ui {
class Window;
}

namespace pc {

// Binds the page's list (right click: add, change, delete) in `host`, where the page form is placed.
void bind_channel_config_page(ui::Window& host);
// Makes page 4 of 选择夹 current and reloads the list.
void show_channel_config_page(ui::Window& host);
// Refills 商户列表 from the database on a connection of its own, whose rights it asks first.
void reload_channel_list(ui::Window& host);
// Refills 商户列表 on `conn`, whose account rights the action that wrote has just asked.
void fill_channel_list(ui::Window& host, const DbConnection& conn);

} // namespace pc
