#include "reporting/flow_stats.h"

#include "core/account_rights.h"

#include "core/gbk_text.h"
#include "core/text_number.h"
#include "core/time_text.h"
#include "reporting/merchant_counted.h"

#include <chrono>
#include <span>

namespace pc {
namespace {

// " AND status = '已支付' AND time between F AND T": the tail every paid-order statement shares.
std::string paid_in_range(const std::string& from_bound, const std::string& to_bound) {
    return "' AND status = '" + gbk("已支付") + "' AND time between " + from_bound + " AND " + to_bound;
}

// Each statement's texts around the shop id, which goes between each two of them.
using AroundShopid = std::vector<std::string>;

// The shop id is quoted, as in every other statement: compared as a number, the id 0 would match
// every shop id that does not start with a digit, and 2018080158203947 every id of the same value.
AroundShopid paid_class_sum(const char* field, const char* pay_class, const std::string& from_bound,
                            const std::string& to_bound) {
    return {std::string("SELECT SUM(") + field + ") FROM zqv_shop_paylog WHERE Shopid = '",
            "' AND Payclass = '" + gbk(pay_class) + paid_in_range(from_bound, to_bound)};
}

// The configuration row of the merchant's own provider: a row another provider wrote under the same
// shop id is not this merchant's.
AroundShopid koubei_statement() {
    return {"SELECT koubei_shopid FROM zqv_shop_tools WHERE shopid = '",
            "' AND cj_name IN (SELECT cj_name FROM zqv_shop_member WHERE shopid = '", "')"};
}

AroundShopid huabei_statement(const std::string& from_bound, const std::string& to_bound) {
    return {"SELECT SUM(money) FROM zqv_shop_paylog WHERE  Shopid = '",
            "' AND (Payclass = '" + gbk("支付宝6期") + "' OR Payclass = '" + gbk("支付宝12期") +
                "')  AND status = '" + gbk("已支付") + "' AND time between " + from_bound + " AND " +
                to_bound};
}

AroundShopid refund_statement(const DbConnection& conn, const std::string& refund_from,
                              const std::string& refund_to) {
    return {"SELECT SUM(refund_money) FROM lanxiu_refund_log WHERE Shopid = '",
            "' AND refund_time between '" + db_escape(conn, refund_from) + "' AND '" +
                db_escape(conn, refund_to) + "'"};
}

// A sum as its amount text (a NULL sum reads 0); false when the statement failed.
bool read_sum(const DbConnection& conn, const std::string& statement, std::string& cell) {
    RecordSet rs = db_query(conn, statement);
    if (!rs) {
        return false;
    }
    double amount = 0;
    db_read_field(rs, 0, amount);
    cell = flow_amount_text(amount);
    return true;
}

// The Koubei store id, the empty text when the shop has no tools row; false when the statement failed.
bool read_koubei_shopid(const DbConnection& conn, const std::string& statement, std::string& cell) {
    RecordSet rs = db_query(conn, statement);
    if (!rs) {
        return false;
    }
    db_read_field(rs, "koubei_shopid", cell);
    return true;
}

// The refunded sum, read as text and shown as the amount of the number at its start.
bool read_refunds(const DbConnection& conn, const std::string& statement, std::string& cell) {
    RecordSet rs = db_query(conn, statement);
    if (!rs) {
        return false;
    }
    std::string refunded;
    db_read_field(rs, 0, refunded);
    cell = flow_amount_text(text_to_number(refunded));
    return true;
}

// Runs the eight queries of one merchant into its row; false at the first that fails.
bool read_flow_row(const DbConnection& conn, const std::array<std::string, 8>& statements,
                   FlowStatsRow& row) {
    return read_sum(conn, statements[0], row[flow_alipay]) &&
           read_koubei_shopid(conn, statements[1], row[flow_koubei_shopid]) &&
           read_sum(conn, statements[2], row[flow_alipay_fee]) &&
           read_sum(conn, statements[3], row[flow_wechat_fee]) &&
           read_sum(conn, statements[4], row[flow_huabei]) &&
           read_sum(conn, statements[5], row[flow_wechat]) &&
           read_sum(conn, statements[6], row[flow_long_pay]) &&
           read_refunds(conn, statements[7], row[flow_refund]);
}

const char* pay_class_name(FlowPayClass pay_class) {
    return pay_class == FlowPayClass::alipay ? "支付宝" : "微信支付";
}

} // namespace

std::string flow_rate_text(float rate) {
    return float_to_text(rate);
}

std::string flow_fee_update_statement(const DbConnection& conn, const LoginState& account,
                                      const std::string& rate_text, const std::string& shopid,
                                      FlowPayClass pay_class, const std::string& from_bound,
                                      const std::string& to_bound) {
    return "UPDATE zqv_shop_paylog SET sxf = ROUND(Money*" + rate_text + ",2) WHERE Shopid = '" +
           db_escape(conn, shopid) + "' AND Payclass = '" + gbk(pay_class_name(pay_class)) +
           paid_in_range(from_bound, to_bound) + " AND Shopid IN (" +
           own_shopids_subquery_exact(conn, account) + ")";
}

FlowRowStatements::FlowRowStatements(const DbConnection& conn, const std::string& from_bound,
                                     const std::string& to_bound, const std::string& refund_from,
                                     const std::string& refund_to)
    : around_{
          paid_class_sum("money", "支付宝", from_bound, to_bound),
          koubei_statement(),
          paid_class_sum("sxf", "支付宝", from_bound, to_bound),
          paid_class_sum("sxf", "微信支付", from_bound, to_bound),
          huabei_statement(from_bound, to_bound),
          paid_class_sum("money", "微信支付", from_bound, to_bound),
          paid_class_sum("money", "龙支付", from_bound, to_bound),
          refund_statement(conn, refund_from, refund_to),
      } {}

std::array<std::string, 8> FlowRowStatements::of(const DbConnection& conn, const std::string& shopid) const {
    const std::string id = db_escape(conn, shopid);
    std::array<std::string, 8> statements;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const std::vector<std::string>& texts = around_[i];
        std::size_t size = id.size() * (texts.size() - 1);
        for (const std::string& text : texts) {
            size += text.size();
        }
        std::string& statement = statements[i];
        statement.reserve(size);
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (t > 0) {
                statement += id;
            }
            statement += texts[t];
        }
    }
    return statements;
}

std::array<std::string, 8> flow_row_statements(const DbConnection& conn, const std::string& shopid,
                                               const std::string& from_bound, const std::string& to_bound,
                                               const std::string& refund_from, const std::string& refund_to) {
    return FlowRowStatements(conn, from_bound, to_bound, refund_from, refund_to).of(conn, shopid);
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

std::string flow_fee_failure_text(const std::string& failure, std::size_t done, std::size_t total) {
    return failure + "\n" + gbk("手续费更新未完成：") + std::to_string(done) + "/" + std::to_string(total) +
           gbk(" 个商户已更新，其余商户的手续费未变。");
}

std::string flow_stats_failure_text(const std::string& failure, std::size_t fees_updated) {
    if (fees_updated == 0) {
        return failure;
    }
    return failure + "\n" + gbk("统计未完成，但手续费已更新：") + std::to_string(fees_updated) + "/" +
           std::to_string(fees_updated) + gbk(" 个商户的手续费已重新计算并保存。");
}

std::string flow_fee_refusal_text(const std::string& refusal) {
    return gbk("sxf.ini 中的费率不能用于更新手续费，未更新手续费，也未统计：\n") + refusal;
}

std::string flow_fee_refusal_midway_text(const std::string& refusal) {
    return gbk("sxf.ini 中的费率不能用于更新手续费，未统计：\n") + refusal;
}

namespace {

// Leaves the page as for no rows, without an export, and says why.
void fail_run(FlowStatsPageAccess& page, const std::string& failure) {
    page.clear_list();
    page.show_totals(FlowTotals{});
    page.offer_export(false);
    page.close_wait_window();
    page.show_failure(failure);
}

// Recomputes the stored fees merchant by merchant, each merchant's two updates all or nothing (one
// transaction), so that after a failure every merchant has either both fees recomputed or neither, as
// the message says; false (with the page failed) at the first merchant whose updates fail.
bool recompute_fees(FlowStatsPageAccess& page, const LoginState& account, const MerchantCache& merchants,
                    DbConnection& conn, const std::string& from_bound, const std::string& to_bound) {
    const std::size_t count = merchants.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        page.pause();
        // Read afresh for each merchant: a rate saved meanwhile applies from here on, and a rate
        // emptied meanwhile stops the run before it is written.
        const FeeRates rates = current_fee_rates();
        if (const std::string refusal = fee_rate_refusal(rates); !refusal.empty()) {
            fail_run(page, flow_fee_failure_text(flow_fee_refusal_midway_text(refusal), i, count));
            return false;
        }
        const std::string& shopid = merchants.entries[i].cache_shopid;
        const std::vector<std::string> updates = {
            flow_fee_update_statement(conn, account, flow_rate_text(rates.alipay_rate), shopid,
                                      FlowPayClass::alipay, from_bound, to_bound),
            flow_fee_update_statement(conn, account, flow_rate_text(rates.wechat_rate), shopid,
                                      FlowPayClass::wechat, from_bound, to_bound),
        };
        std::string failure;
        if (!db_execute_all(conn, updates, &failure)) {
            fail_run(page, flow_fee_failure_text(failure, i, count));
            return false;
        }
        merchant_fees_recomputed(shopid);
    }
    return true;
}

} // namespace

void flow_statistics_worker(FlowStatsPageAccess& page, const LoginState& account,
                            const MerchantCache& remembered, DbConnection conn) {
    const std::string refund_from = page.start_box_text();
    const std::string refund_to = page.end_box_text();
    const std::string from_bound = unix_bound(refund_from);
    const std::string to_bound = unix_bound(refund_to);
    const bool update_fees = page.fee_update_ticked();
    if (update_fees) {
        const std::string refusal = fee_rate_refusal(current_fee_rates());
        if (!refusal.empty()) {
            // Stored fees are never rewritten from a rate nobody could have meant.
            page.close_wait_window();
            page.show_failure(flow_fee_refusal_text(refusal));
            return;
        }
    }
    if (!conn) {
        fail_run(page, db_failure_text(conn));
        return;
    }
    // The cache is what the account held at login; only the merchants it holds now are counted, and
    // only their fees rewritten.
    std::optional<OwnedMerchants> owned = merchants_still_owned(conn, account, remembered);
    if (!owned) {
        fail_run(page, db_failure_text(conn));
        return;
    }
    const std::size_t count = owned->merchants.entries.size();
    page.clear_list();
    if (update_fees && !recompute_fees(page, account, owned->merchants, conn, from_bound, to_bound)) {
        return;
    }
    // From here on a failure also says that the recomputed fees stand.
    const std::size_t fees_updated = update_fees ? count : 0;
    // The fee updates stay under the session's statement bound; the sums that follow only read, and
    // are read whole however long they take.
    if (!db_execute(conn, "set names GBK") || !db_lift_statement_bound(conn)) {
        fail_run(page, flow_stats_failure_text(db_failure_text(conn), fees_updated));
        return;
    }
    std::vector<FlowStatsRow> rows;
    rows.reserve(count);
    std::size_t handed = 0; // rows already in the list
    const FlowRowStatements statements_of(conn, from_bound, to_bound, refund_from, refund_to);
    auto handed_over = std::chrono::steady_clock::now();
    for (const MerchantCacheEntry& merchant : owned->merchants.entries) {
        page.pause();
        FlowStatsRow& row = rows.emplace_back();
        row[flow_shopid] = merchant.cache_shopid;
        row[flow_shopname] = merchant.cache_shopname;
        row[flow_sub_admin] = merchant.cache_sub_admin;
        if (!read_flow_row(conn, statements_of.of(conn, row[flow_shopid]), row)) {
            fail_run(page, flow_stats_failure_text(db_failure_text(conn), fees_updated));
            return;
        }
        merchant_counted(merchant.cache_shopid);
        const auto now = std::chrono::steady_clock::now();
        if (now - handed_over >= std::chrono::milliseconds(flow_rows_handover_milliseconds)) {
            page.add_rows(std::span(rows).subspan(handed));
            handed = rows.size();
            handed_over = now;
        }
    }
    // Asked again now: a merchant deleted during the run may have had its shop id filed again by another
    // provider (or one named like the account but for letter case or trailing blanks), whose money its
    // row would hold.
    const std::size_t left_out_at_start = owned->left_out.size();
    if (!keep_rows_still_owned(conn, account, *owned, rows)) {
        fail_run(page, flow_stats_failure_text(db_failure_text(conn), fees_updated));
        return;
    }
    if (owned->left_out.size() > left_out_at_start) {
        // The list may already show some of the rows left out.
        page.clear_list();
        handed = 0;
    }
    if (handed < rows.size()) {
        page.add_rows(std::span(rows).subspan(handed));
    }
    // The totals add the texts the rows show.
    std::vector<std::array<std::string, 6>> shown(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < flow_total_columns.size(); ++c) {
            shown[r][c] = rows[r][static_cast<std::size_t>(flow_total_columns[c])];
        }
    }
    page.show_totals(flow_totals(shown));
    page.offer_export(true);
    page.close_wait_window();
    db_close(conn); // closed before the notice, which waits for the user
    if (!owned->left_out.empty()) {
        page.show_notice(merchants_left_out_text(owned->left_out));
    }
}

} // namespace pc
