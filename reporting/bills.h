#pragma once
// The bills page's statements and rows: paid and failed orders by time range, payment class and
// merchant name, refunded orders by refund time and shop id, and the fee of each order.
#include "core/database.h"
#include "core/login_state.h"
#include "core/text_table.h"
#include "reporting/fee_rates.h"

#include <optional>
#include <string>
#include <string_view>

namespace pc {

enum class BillsSubList { paid, failed };

// The first selected radio of the page, in the order 单选框1 to 单选框6.
enum class PayClassChoice { none, alipay, wechat, every, alipay_6, alipay_12, long_pay };

// The first of the six radios that is selected (flags in the order 单选框1 ... 单选框6).
PayClassChoice pay_class_choice(const bool (&selected)[6]);

// Whether the sub-list has a statement for the choice (build_bills_statement gives one).
bool bills_choice_has_statement(BillsSubList list, PayClassChoice choice);

// The paid or failed orders' statement, values escaped on `conn`; none when the sub-list has no piece
// for the choice (no choice, or 龙支付 on the failed list). Shop names repeat, across providers and
// within one, so the orders are confined to the chosen merchant's shop id, which comes from the
// account's own merchant list (an entry of 组合框1) and so is the account's.
std::optional<std::string> build_bills_statement(const DbConnection& conn, BillsSubList list,
                                                 PayClassChoice choice, const std::string& start_unix,
                                                 const std::string& end_unix, const std::string& shopname,
                                                 const std::string& shopid);

// The refunded orders' statement of the chosen merchant's shop id (from the account's own list); the
// box texts go in as they stand (escaped on `conn`).
std::string build_refund_statement(const DbConnection& conn, const std::string& start_box,
                                   const std::string& end_box, const std::string& shopid);

// The fee of an order of class `pay_class`: two decimals of amount x rate for "支付宝" and "微信支付",
// none for every other class.
std::optional<std::string> fee_text(std::string_view amount, std::string_view pay_class,
                                    const FeeRates& rates);

// Runs the statement and packs the eleven cells of each paid or failed order row, in the server's
// order. The rows are read one by one as the server sends them, so the fetched result is never held
// beside the finished list. None when the statement fails, also partway through the rows, and when
// the result lacks a column the list reads (Shopid, Payclass, Shoppayid, Money, Time, Name,
// Shopname, Workid, status); `failure` then holds what the user is told (db_failure_text, or
// bills_missing_column_text).
std::optional<PackedRows> payment_list_rows(const DbConnection& conn, const std::string& statement,
                                            const FeeRates& rates, std::string& failure);
// The same for the eleven cells of each refunded order row (columns shopid, pay_class, out_trade_no,
// pay_money, pay_time).
std::optional<PackedRows> refund_list_rows(const DbConnection& conn, const std::string& statement,
                                           const FeeRates& rates, std::string& failure);

// Whether the chosen merchant's shop id is still the account's (for a sub-account, still assigned to
// it) when the query runs: the combo box's entry was read earlier, and meanwhile the merchant may have
// been released, or deleted and its shop id taken by another provider. The statistics runs' lookup
// (owned_shopids_statement), the id compared byte for byte; none when the lookup fails.
std::optional<bool> bills_merchant_still_owned(const DbConnection& conn, const LoginState& state,
                                               const std::string& shopid);

// What the user is told when a bills result has no column of that name (GBK):
// "数据库操作失败：查询结果中没有" + name + "列".
std::string bills_missing_column_text(std::string_view column);

} // namespace pc
