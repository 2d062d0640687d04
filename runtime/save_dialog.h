#pragma once
// The save-file dialog. Tests choose a path or cancel through the responder seam.
#include "core/file_filter.h"

#include <functional>
#include <string>
#include <vector>

namespace pc::ui {

class Window;

struct SaveDialogRequest {
    std::string title;     // GBK
    std::string directory; // the folder it opens in, as the file system spells it
    std::string file_name; // GBK, the name it offers
    std::vector<FileFilter> filters;
    int filter_index = 1; // from 1; outside the filters it selects the first
};

// Asks for a file to save to, modal to `owner` (none: to the application). Returns the full path
// as the file system spells it (so that it can be opened as given), or the empty text when the user
// cancels. No overwrite question is asked. The one check made: a file name holding "*" or "?" is
// a pattern (the offered name "Excel表格(*.xls)" accepted as it stands), never a file to write: the
// dialog stays open on it, and where one is returned all the same (by the responder) the result is
// the empty text.
std::string ask_save_path(Window* owner, const SaveDialogRequest& request);

// Replaces the dialog: the responder sees each request and returns the path ("" to cancel). Empty
// restores the dialog.
using SaveDialogResponder = std::function<std::string(const SaveDialogRequest&)>;
void set_save_dialog_responder(SaveDialogResponder responder);

} // namespace pc::ui
