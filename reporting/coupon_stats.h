#pragma once
// Coupon statistics: per merchant, the number and the sum of the coupons redeemed in a time range,
// for each of the three coupon classes of zqv_shop_code, and the column totals of the list.
#include "core/database.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"

#include <optional>
#include <string>
#include <vector>

namespace pc {

enum class CouponMeasure { count, sum };
enum class CouponClass { wetuan, koubei, dianping };

// The class as stored in code_class: "微团券", "口碑券" or "点评团购券" (GBK).
const std::string& coupon_class_text(CouponClass coupon_class);

// The count or sum statement for one shop, class and range; the shop id is escaped on `conn`, the
// bounds are our own Unix time texts and stand unquoted. The count asks for MIN(code_class) beside
// count(*): a server in ONLY_FULL_GROUP_BY mode refuses a bare column beside an aggregate without
// GROUP BY, and since every row counted has the one class asked for, the row is the same (the
// class, or NULL when nothing is counted) and the count stays in the second field.
std::string build_coupon_statement(const DbConnection& conn, CouponMeasure measure, const std::string& shopid,
                                   CouponClass coupon_class, const std::string& start_unix,
                                   const std::string& end_unix);

// The text with every "元" taken out (whole characters only, never half of a double-byte one).
std::string remove_yuan(const std::string& gbk_text);

// The eight cells of one merchant's row: shop id, name, then amount and count of "微团券", "口碑券" and
// "点评团购券" (a NULL sum reads 0, or the empty text for the "点评团购券" amount). None when a
// statement failed.
std::optional<std::vector<std::string>> coupon_stats_row(const DbConnection& conn, const std::string& shopid,
                                                         const std::string& shopname,
                                                         const std::string& start_unix,
                                                         const std::string& end_unix);

// One row per merchant of the cache, in cache order, merchant_counted called after each; none when a
// statement failed.
std::optional<std::vector<std::vector<std::string>>> coupon_stats_rows(const DbConnection& conn,
                                                                       const MerchantCache& cache,
                                                                       const std::string& start_unix,
                                                                       const std::string& end_unix);

// A run: its rows and what it says about the merchants it left out ("" when none was).
struct CouponStatsRun {
    std::vector<std::vector<std::string>> rows;
    std::string notice;
};

// The run from its first step: only the merchants of `cache` that are still `account`'s now
// (merchants_still_owned) are counted (merchant_counted after each), and only those still the
// account's when all are counted (keep_rows_still_owned) keep their rows; the others are named in the
// notice. None when a statement failed.
std::optional<CouponStatsRun> coupon_stats_run(const DbConnection& conn, const LoginState& account,
                                               const MerchantCache& cache, const std::string& start_unix,
                                               const std::string& end_unix);

// The running "%.13g" total of the cells' numbers; the empty text when there are no cells.
std::string coupon_column_total(const std::vector<std::string>& cells);

} // namespace pc
