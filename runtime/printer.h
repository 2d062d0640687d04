#pragma once
// The printer control: one job of text lines on the default printer. Tests send the job to a PDF
// file instead, through the target seam.
#include <string>

namespace pc::ui {

// Prints `text` (GBK) as one job named `document_name`: each piece between line breaks (CR LF, CR or
// LF) on a line of its own from the left margin, a new page when the next line would pass the
// bottom, in the console's Chinese face (printed_page_font). Without a default printer the print dialog is
// shown; cancelling it prints nothing. Returns false when nothing was printed.
bool print_text_job(const std::string& document_name, const std::string& text);

// Makes every job print into this PDF file (replaced each time) instead of a printer; "" restores.
void set_print_to_pdf(const std::string& path);

} // namespace pc::ui
