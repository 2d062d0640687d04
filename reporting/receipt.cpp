/*
 * Joins one paid order's list cells with the configured heading and support phone into GBK receipt
 * text.
 */
#include "reporting/receipt.h"

#include "core/gbk_text.h"

namespace pc {

std::string build_receipt_text(const ReceiptCells& cells, const ReceiptSettings& settings) {
    // An empty configured heading falls back to a fixed placeholder.
    const std::string heading = settings.heading.empty() ? gbk("配置的商户名称") : settings.heading;
    // Cells go in unchanged, and the support phone ends the text with no line break after it.
    return heading + gbk("\r\n\r\n门店编号：") + cells.shopid + gbk("\r\n门店名称：") + cells.shopname +
           gbk("\r\n支付金额：") + cells.money + gbk("\r\n支付类型：") + cells.pay_class +
           gbk("\r\n支付单号：") + cells.order_no + gbk("\r\n支付时间：") + cells.pay_time +
           gbk("\r\n收银员：") + cells.operator_name + gbk("\r\n员工固定编号：") + cells.work_id +
           gbk("\r\n\r\n贵宾签名：______________\r\n\r\n澄州白翎鹊提供技术支持\r\n") + settings.support_phone;
}

} // namespace pc
