#pragma once
// ChannelConfigWindow: adds or changes one payment-channel configuration row.
namespace pc::ui {
class Window;
}

namespace pc {

// The window loaded, bound and set up (its connection open, its store combo filled), not shown.
// `host` holds the configuration list that a successful submit reloads.
ui::Window* create_channel_config_window(ui::Window& host);
// Opens an empty window modally; returns when it has closed.
void open_channel_config_for_add(ui::Window& host);
// Opens a window non-modally, filled from the row selected in the host's list.
void open_channel_config_for_edit(ui::Window& host);

} // namespace pc
