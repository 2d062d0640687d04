#pragma once
// The program's folder, the default browser and process exit.
#include <functional>
#include <string>

namespace pc::ui {

// The folder of the running program, without a trailing separator.
std::string run_directory();
// Makes run_directory() answer `folder` (tests give each run a folder of its own); "" restores it.
void set_run_directory(const std::string& folder);

// Opens an address (GBK text) in the default web browser. When no browser can be started, one
// message says so and shows the address, so that the user can open it by hand; false then.
bool open_url(const std::string& url);

// Replaces the browser: the opener sees each address and answers whether a browser took it. Tests
// capture addresses through it; empty restores the browser.
using UrlOpener = std::function<bool(const std::string&)>;
void set_url_opener(UrlOpener opener);

} // namespace pc::ui
