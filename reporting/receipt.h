#pragma once
// The receipt printed for a paid order.
#include <string>

namespace pc {

struct ReceiptCells {
    std::string shopid;    // column 0
    std::string shopname;  // column 7
    std::string money;     // column 3
    std::string order_no;  // column 2
    std::string pay_time;  // column 5
    std::string pay_class; // column 1
    std::string work_id;   // column 8
};

// Fifteen lines joined by CR LF, GBK.
std::string build_receipt_text(const ReceiptCells& cells, const std::string& support_phone);

} // namespace pc
