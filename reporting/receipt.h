#pragma once
// The receipt printed for a paid order.
#include <string>

namespace pc {

struct ReceiptCells {
    std::string shopid;        // column 0
    std::string shopname;      // column 7
    std::string money;         // column 3
    std::string order_no;      // column 2
    std::string pay_time;      // column 5
    std::string pay_class;     // column 1
    std::string work_id;       // column 8
    std::string operator_name; // column 6, the staff member who took the payment
};

// What console.ini's [receipt] section gives every receipt: the heading (the merchant's name as the
// provider configures it; "配置的商户名称" when unset) and the support telephone number.
struct ReceiptSettings {
    std::string heading;
    std::string support_phone;
};

// Fifteen lines joined by CR LF, GBK.
std::string build_receipt_text(const ReceiptCells& cells, const ReceiptSettings& settings);

} // namespace pc
