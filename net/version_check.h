#pragma once
// The version check run when the login window is created.
namespace pc::ui {
class Window;
}

namespace pc {

// Compares the served version text with the login window's build stamp and, when they differ,
// offers the download page; accepting ends the program.
void check_version(ui::Window& login);

} // namespace pc
