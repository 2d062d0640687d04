#pragma once
// The program's folder, the default browser and process exit.
#include <functional>
#include <string>

namespace pc::ui {

// The folder of the running program, without a trailing separator.
std::string run_directory();
// Makes run_directory() answer `folder` (tests give each run a folder of its own); "" restores it.
void set_run_directory(const std::string& folder);

// Opens an address in the default web browser. Tests capture it through the opener seam.
void open_url(const std::string& url);
using UrlOpener = std::function<void(const std::string&)>;
void set_url_opener(UrlOpener opener);

} // namespace pc::ui
