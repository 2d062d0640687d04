#include "reporting/flow_stats.h"

#include "core/gbk_text.h"
#include "core/text_number.h"
#include "core/time_text.h"

#include <algorithm>

namespace pc {
namespace {

// " AND status = '已支付' AND time between F AND T": the tail every paid-order statement shares.
std::string paid_in_range(const std::string& from_bound, const std::string& to_bound) {
    return "' AND status = '" + gbk("已支付") + "' AND time between " + from_bound + " AND " + to_bound;
}

std::string paid_class_sum(const DbConnection& conn, const char* field, const std::string& shopid,
                           const char* pay_class, const std::string& from_bound,
                           const std::string& to_bound) {
    return std::string("SELECT SUM(") + field + ") FROM zqv_shop_paylog WHERE Shopid = '" +
           db_escape(conn, shopid) + "' AND Payclass = '" + gbk(pay_class) +
           paid_in_range(from_bound, to_bound);
}

// The shop id is quoted, as in every other statement: compared as a number, the id 0 would match
// every shop id that does not start with a digit, and 2018080158203947 every id of the same value.
std::string fee_sum(const DbConnection& conn, const std::string& shopid, const char* pay_class,
                    const std::string& from_bound, const std::string& to_bound) {
    return "SELECT SUM(sxf) FROM zqv_shop_paylog WHERE Shopid = '" + db_escape(conn, shopid) +
           "' AND Payclass = '" + gbk(pay_class) + paid_in_range(from_bound, to_bound);
}

// The configuration row of the merchant's own provider: a row another provider wrote under the same
// shop id is not this merchant's.
std::string koubei_statement(const DbConnection& conn, const std::string& shopid) {
    const std::string id = db_escape(conn, shopid);
    return "SELECT koubei_shopid FROM zqv_shop_tools WHERE shopid = '" + id +
           "' AND cj_name IN (SELECT cj_name FROM zqv_shop_member WHERE shopid = '" + id + "')";
}

std::string huabei_statement(const DbConnection& conn, const std::string& shopid,
                             const std::string& from_bound, const std::string& to_bound) {
    return "SELECT SUM(money) FROM zqv_shop_paylog WHERE  Shopid = '" + db_escape(conn, shopid) +
           "' AND (Payclass = '" + gbk("支付宝6期") + "' OR Payclass = '" + gbk("支付宝12期") +
           "')  AND status = '" + gbk("已支付") + "' AND time between " + from_bound + " AND " + to_bound;
}

std::string refund_statement(const DbConnection& conn, const std::string& shopid,
                             const std::string& refund_from, const std::string& refund_to) {
    return "SELECT SUM(refund_money) FROM lanxiu_refund_log WHERE Shopid = '" + db_escape(conn, shopid) +
           "' AND refund_time between '" + db_escape(conn, refund_from) + "' AND '" +
           db_escape(conn, refund_to) + "'";
}

// A sum as its amount text; a failed statement or a NULL sum reads 0.
std::string sum_text(const DbConnection& conn, const std::string& statement) {
    RecordSet rs = db_query(conn, statement);
    double amount = 0;
    db_read_field(rs, 0, amount);
    db_free_result(rs);
    return flow_amount_text(amount);
}

// A fee sum: the empty text when the statement failed, so a failure is told apart from no fees.
std::string fee_text_of(const DbConnection& conn, const std::string& statement) {
    RecordSet rs = db_query(conn, statement);
    std::string text;
    if (db_row_count(rs) >= 1) {
        double amount = 0;
        db_read_field(rs, 0, amount);
        text = flow_amount_text(amount);
    }
    db_free_result(rs);
    return text;
}

std::string koubei_shopid_of(const DbConnection& conn, const std::string& statement) {
    RecordSet rs = db_query(conn, statement);
    std::string text;
    db_read_field(rs, "koubei_shopid", text);
    db_free_result(rs);
    return text;
}

std::string unix_bound(const std::string& box_text) {
    return to_unix_time_text(to_time(box_text), true, true);
}

const char* pay_class_name(FlowPayClass pay_class) {
    return pay_class == FlowPayClass::alipay ? "支付宝" : "微信支付";
}

} // namespace

std::string flow_rate_text(float rate) {
    return float_to_text(rate);
}

std::string flow_fee_update_statement(const DbConnection& conn, const std::string& rate_text,
                                      const std::string& shopid, FlowPayClass pay_class,
                                      const std::string& from_bound, const std::string& to_bound) {
    return "UPDATE zqv_shop_paylog SET sxf = ROUND(Money*" + rate_text + ",2) WHERE Shopid = '" +
           db_escape(conn, shopid) + "' AND Payclass = '" + gbk(pay_class_name(pay_class)) +
           paid_in_range(from_bound, to_bound);
}

std::array<std::string, 8> flow_row_statements(const DbConnection& conn, const std::string& shopid,
                                               const std::string& from_bound, const std::string& to_bound,
                                               const std::string& refund_from, const std::string& refund_to) {
    return {
        paid_class_sum(conn, "money", shopid, "支付宝", from_bound, to_bound),
        koubei_statement(conn, shopid),
        fee_sum(conn, shopid, "支付宝", from_bound, to_bound),
        fee_sum(conn, shopid, "微信支付", from_bound, to_bound),
        huabei_statement(conn, shopid, from_bound, to_bound),
        paid_class_sum(conn, "money", shopid, "微信支付", from_bound, to_bound),
        paid_class_sum(conn, "money", shopid, "龙支付", from_bound, to_bound),
        refund_statement(conn, shopid, refund_from, refund_to),
    };
}

std::string flow_amount_text(double amount) {
    return double_to_text(amount);
}

FlowTotals flow_totals(const std::vector<std::array<std::string, 6>>& rows) {
    FlowTotals totals;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < totals.size(); ++c) {
            totals[c] = flow_amount_text(text_to_number(row[c]) + text_to_number(totals[c]));
        }
    }
    return totals;
}

void run_flow_statistics(FlowStatsPageAccess& page, const MerchantCache& merchants, DbConnection conn) {
    const std::string from_bound = unix_bound(page.start_box_text());
    const std::string to_bound = unix_bound(page.end_box_text());
    page.clear_list();
    const std::size_t count = merchants.cache_shopid.size();
    if (page.fee_update_ticked()) {
        for (std::size_t i = 0; i < count; ++i) {
            page.pause();
            // Read afresh for each merchant: a rate saved meanwhile applies from here on.
            const FeeRates rates = current_fee_rates();
            const std::string& shopid = merchants.cache_shopid[i];
            db_execute(conn, flow_fee_update_statement(conn, flow_rate_text(rates.alipay_rate), shopid,
                                                       FlowPayClass::alipay, from_bound, to_bound));
            db_execute(conn, flow_fee_update_statement(conn, flow_rate_text(rates.wechat_rate), shopid,
                                                       FlowPayClass::wechat, from_bound, to_bound));
        }
    }
    db_execute(conn, "set names GBK");
    for (std::size_t i = 0; i < count; ++i) {
        page.pause();
        const std::string& shopid = merchants.cache_shopid[i];
        const int row = page.add_row(shopid);
        page.set_cell(row, flow_shopname,
                      i < merchants.cache_shopname.size() ? merchants.cache_shopname[i] : "");
        // The refund range is read again below, when its statement runs.
        const auto statements = flow_row_statements(conn, shopid, from_bound, to_bound, {}, {});
        page.set_cell(row, flow_alipay, sum_text(conn, statements[0]));
        page.set_cell(row, flow_koubei_shopid, koubei_shopid_of(conn, statements[1]));
        const std::string alipay_fee = fee_text_of(conn, statements[2]);
        if (!alipay_fee.empty()) {
            page.set_cell(row, flow_alipay_fee, alipay_fee);
        }
        const std::string wechat_fee = fee_text_of(conn, statements[3]);
        if (!wechat_fee.empty()) {
            page.set_cell(row, flow_wechat_fee, wechat_fee);
        }
        page.set_cell(row, flow_huabei, sum_text(conn, statements[4]));
        page.set_cell(row, flow_wechat, sum_text(conn, statements[5]));
        page.set_cell(row, flow_long_pay, sum_text(conn, statements[6]));
        page.set_cell(row, flow_sub_admin,
                      i < merchants.cache_sub_admin.size() ? merchants.cache_sub_admin[i] : "");
        const std::string refund_from = page.start_box_text();
        const std::string refund_to = page.end_box_text();
        RecordSet rs = db_query(conn, refund_statement(conn, shopid, refund_from, refund_to));
        std::string refunded;
        db_read_field(rs, 0, refunded);
        db_free_result(rs);
        page.set_cell(row, flow_refund, flow_amount_text(text_to_number(refunded)));
    }
    // The totals add what the list shows, read back from it.
    std::vector<std::array<std::string, 6>> shown(static_cast<std::size_t>(std::max(page.row_count(), 0)));
    for (std::size_t r = 0; r < shown.size(); ++r) {
        for (std::size_t c = 0; c < flow_total_columns.size(); ++c) {
            shown[r][c] = page.cell(static_cast<int>(r), flow_total_columns[c]);
        }
    }
    page.show_totals(flow_totals(shown));
    page.enable_export();
    page.close_wait_window();
    db_close(conn);
}

} // namespace pc
