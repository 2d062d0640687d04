#pragma once
// Turning a list that a page shows into the table an .xls export writes.
#include "core/text_table.h"
#include "reporting/xls_writer.h"

#include <string>
#include <vector>

namespace pc {

// Row 1 the titles, then each list row in order.
TextTable build_export_table(const std::vector<std::string>& titles, const std::vector<TextRow>& rows);

// The file an export writes for the dialog's answer: "" stays "" (cancelled); otherwise a final
// ".xls" (these bytes exactly, case included) is taken off and ".xls" is appended.
std::string export_file_path(const std::string& chosen);

// What the user is told (GBK) when an export could not write its file: why (file_write_failure_reason),
// and that an earlier file of that name was not changed when there was one.
std::string export_failure_text(const FileWriteFault& fault);

// What the user is told (GBK) after an export whose file had to leave part of the list out to stay
// within the .xls limits, one line for each kind of loss: how many list rows the file holds and how
// many were left out, cells beyond the last column, texts cut short. "" when nothing was left out.
// The rows of `cut` count the title row; the message counts list rows.
std::string export_cut_text(const XlsCut& cut);

} // namespace pc
