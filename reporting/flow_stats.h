#pragma once
// Flow statistics: per merchant, the paid Alipay, Huabei, WeChat Pay and Long Pay amounts, the stored
// fees and the refunds over a range, with an optional recomputation of the stored fees first. The run
// happens on a worker thread; it reaches the page only through FlowStatsPageAccess, whose calls the
// window glue carries out on the user-interface thread.
#include "core/database.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "reporting/fee_rates.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace pc {

// The list's columns that carry data for the totals and the export.
enum FlowColumn : int {
    flow_shopid = 0,
    flow_shopname = 1,
    flow_alipay = 2,
    flow_huabei = 3,
    flow_wechat = 4,
    flow_long_pay = 5,
    flow_sub_admin = 6,
    flow_alipay_fee = 7,
    flow_wechat_fee = 8,
    flow_koubei_shopid = 9,
    flow_refund = 10,
};
inline constexpr int flow_column_count = 11;

// The cell texts of one list row, in column order.
using FlowStatsRow = std::array<std::string, flow_column_count>;

// The columns with a total, in the order of FlowTotals.
inline constexpr std::array<int, 6> flow_total_columns = {flow_alipay,     flow_huabei,     flow_wechat,
                                                          flow_alipay_fee, flow_wechat_fee, flow_refund};
// Totals of columns 2, 3, 4, 7, 8 and 10.
using FlowTotals = std::array<std::string, 6>;

enum class FlowPayClass { alipay, wechat };

// The rate as spliced into the fee update: "%.6g" of the single-precision fraction (0.0038, or 0 unset).
std::string flow_rate_text(float rate);

// The UPDATE that recomputes the stored fee of the shop's paid orders of one class in the range. It
// carries the account's ownership itself, its names byte for byte (own_shopids_subquery_exact): a shop
// id that is not the account's merchant (and, for a sub-account, assigned to it) when the update runs
// has no order changed, also when it has just gone to a provider named like the account but for
// letter case or trailing blanks.
std::string flow_fee_update_statement(const DbConnection& conn, const LoginState& account,
                                      const std::string& rate_text, const std::string& shopid,
                                      FlowPayClass pay_class, const std::string& from_bound,
                                      const std::string& to_bound);

// The eight queries of one merchant, in the order they run: Alipay amount, Koubei store id, Alipay
// fees, WeChat Pay fees, Huabei amount, WeChat Pay amount, Long Pay amount, refunds. The bounds are our
// own Unix time texts (unquoted); the refund range is the two box texts (quoted, escaped).
// What is the same for every merchant of a run is put together once, when the run starts; each
// merchant then adds only its escaped shop id.
class FlowRowStatements {
  public:
    FlowRowStatements(const DbConnection& conn, const std::string& from_bound, const std::string& to_bound,
                      const std::string& refund_from, const std::string& refund_to);
    // The merchant's eight statements, its shop id escaped on `conn`.
    std::array<std::string, 8> of(const DbConnection& conn, const std::string& shopid) const;

  private:
    // Each statement's fixed texts; the escaped shop id goes between each two of them.
    std::array<std::vector<std::string>, 8> around_;
};

// The eight queries of one merchant alone (FlowRowStatements for one shop id).
std::array<std::string, 8> flow_row_statements(const DbConnection& conn, const std::string& shopid,
                                               const std::string& from_bound, const std::string& to_bound,
                                               const std::string& refund_from, const std::string& refund_to);

// The "%.13g" amount text of a number: 12.50 shows as 12.5, 0.1 + 0.2 as 0.3.
std::string flow_amount_text(double amount);

// Column by column running totals, each partial sum carried as its text; empty texts with no rows.
// Each row holds the cells of columns 2, 3, 4, 7, 8, 10 in that order.
FlowTotals flow_totals(const std::vector<std::array<std::string, 6>>& rows);

// The message when the fee recomputation stopped at a failed merchant: the failure text, then how
// many merchants of how many had their fees recomputed (the failed merchant's own update is undone).
std::string flow_fee_failure_text(const std::string& failure, std::size_t done, std::size_t total);
// The message when the run stopped after the fees of every one of `fees_updated` merchants were
// recomputed and committed: the failure text, then that those fees stand. Only the failure text when
// no fee was written.
std::string flow_stats_failure_text(const std::string& failure, std::size_t fees_updated);
// The message when the fee rates in force may not be written over stored fees (fee_rate_refusal).
std::string flow_fee_refusal_text(const std::string& refusal);
// The same refusal met during the recomputation, when the merchants before it may already have their
// fees written: it says nothing of them, flow_fee_failure_text adds how many they are.
std::string flow_fee_refusal_midway_text(const std::string& refusal);

// The finished rows go to the page together at most this often (and once more at the end), so the
// list still grows while the run goes on, twice a second. Each hand-over has the window thread lay
// out and paint the list again, which the worker's statements feel: their answers come later while
// the window thread and the painting threads it wakes are busy.
inline constexpr int flow_rows_handover_milliseconds = 500;

// What the run reads from and writes to the page, by role. Each call is one hand-over to the
// user-interface thread: finished rows go over whole, several at a time.
class FlowStatsPageAccess {
  public:
    virtual ~FlowStatsPageAccess() = default;
    virtual std::string start_box_text() = 0;
    virtual std::string end_box_text() = 0;
    virtual bool fee_update_ticked() = 0;
    virtual void clear_list() = 0;
    // Appends the rows to the list, in order; they are read before the call returns.
    virtual void add_rows(std::span<const FlowStatsRow> rows) = 0;
    virtual void show_totals(const FlowTotals& totals) = 0;
    virtual void offer_export(bool offered) = 0;
    virtual void close_wait_window() = 0;
    // Tells the user once why the run stopped (an error box).
    virtual void show_failure(const std::string& text) = 0;
    // Tells the user something the run did that the list does not show (merchants left out).
    virtual void show_notice(const std::string& text) = 0;
    // The pause before each merchant, so the run does not hammer the server.
    virtual void pause() = 0;
};

// The whole run on the worker's own connection (closed at its end, none when it could not be opened):
// first the merchants of `merchants` that are still `account`'s (merchants_still_owned), then optional
// fee updates (merchant_fees_recomputed after each merchant's), one row per merchant kept
// (merchant_counted after each), then the merchants counted asked again in one lookup
// (keep_rows_still_owned): a merchant deleted meanwhile, whose shop id another provider may hold by
// now, loses its row, so that the list and the totals hold only what is still the account's. Totals,
// export offered, wait window closed; the merchants left out at the start or at the end are named in
// one notice.
// Fee rates are read through current_fee_rates() as each update is built. The range boxes are read
// once, at the start. A statement that fails ends the run at once: the list is left empty, the totals
// empty, the export not offered, and the failure is shown (after the fee recomputation, with how many
// merchants' fees were already written). With the box ticked and a fee rate that was not read as a
// number from sxf.ini (fee_rate_refusal), the run does not start: the refusal is shown and the page is
// left as it is.
void flow_statistics_worker(FlowStatsPageAccess& page, const LoginState& account,
                            const MerchantCache& merchants, DbConnection conn);

} // namespace pc
