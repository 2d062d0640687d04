#include "reporting/coupon_stats.h"

#include "core/gbk_text.h"
#include "core/text_number.h"
#include "core/text_ops.h"
#include "reporting/merchant_counted.h"

namespace pc {
namespace {

// Column of the amount; the count is the column after it.
int amount_column(CouponClass coupon_class) {
    switch (coupon_class) {
    case CouponClass::wetuan:
        return 2;
    case CouponClass::koubei:
        return 4;
    case CouponClass::dianping:
        break;
    }
    return 6;
}

// The count, from the second field (the first holds the class); false when the statement failed.
bool read_count(const DbConnection& conn, const std::string& statement, std::string& cell) {
    RecordSet rs = db_query(conn, statement);
    if (!rs) {
        return false;
    }
    std::int32_t count = 0;
    db_read_field(rs, 1, count);
    cell = int_to_text(count);
    return true;
}

bool read_amount(const DbConnection& conn, const std::string& statement, CouponClass coupon_class,
                 std::string& cell) {
    RecordSet rs = db_query(conn, statement);
    if (!rs) {
        return false;
    }
    if (coupon_class == CouponClass::dianping) {
        // Shown as the server writes the sum (trailing zeros kept), less any currency sign.
        std::string text;
        db_read_field(rs, 0, text);
        cell = remove_yuan(text);
    } else {
        float amount = 0.0F;
        db_read_field(rs, 0, amount);
        cell = float_to_text(amount);
    }
    return true;
}

} // namespace

const std::string& coupon_class_text(CouponClass coupon_class) {
    switch (coupon_class) {
    case CouponClass::wetuan:
        return gbk("微团券");
    case CouponClass::koubei:
        return gbk("口碑券");
    case CouponClass::dianping:
        break;
    }
    return gbk("点评团购券");
}

std::string build_coupon_statement(const DbConnection& conn, CouponMeasure measure, const std::string& shopid,
                                   CouponClass coupon_class, const std::string& start_unix,
                                   const std::string& end_unix) {
    std::string head = measure == CouponMeasure::count
                           ? "SELECT MIN(code_class),count(*) FROM zqv_shop_code WHERE Shopid = '"
                           : "SELECT SUM(money) FROM zqv_shop_code WHERE Shopid = '";
    return head + db_escape(conn, shopid) + "' AND code_class = '" + coupon_class_text(coupon_class) +
           "' AND time between " + start_unix + " AND " + end_unix;
}

std::string remove_yuan(const std::string& gbk_text) {
    const std::string& yuan = gbk("元");
    std::string out = gbk_text;
    for (std::size_t at = text_find(out, yuan); at != 0; at = text_find(out, yuan, at)) {
        out.erase(at - 1, yuan.size());
    }
    return out;
}

std::optional<std::vector<std::string>> coupon_stats_row(const DbConnection& conn, const std::string& shopid,
                                                         const std::string& shopname,
                                                         const std::string& start_unix,
                                                         const std::string& end_unix) {
    std::vector<std::string> row(8);
    row[0] = shopid;
    row[1] = shopname;
    for (CouponClass c : {CouponClass::wetuan, CouponClass::koubei, CouponClass::dianping}) {
        const auto amount = static_cast<std::size_t>(amount_column(c));
        if (!read_count(conn,
                        build_coupon_statement(conn, CouponMeasure::count, shopid, c, start_unix, end_unix),
                        row[amount + 1]) ||
            !read_amount(conn,
                         build_coupon_statement(conn, CouponMeasure::sum, shopid, c, start_unix, end_unix), c,
                         row[amount])) {
            return std::nullopt;
        }
    }
    return row;
}

std::optional<std::vector<std::vector<std::string>>> coupon_stats_rows(const DbConnection& conn,
                                                                       const MerchantCache& cache,
                                                                       const std::string& start_unix,
                                                                       const std::string& end_unix) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(cache.entries.size());
    for (const MerchantCacheEntry& merchant : cache.entries) {
        auto row =
            coupon_stats_row(conn, merchant.cache_shopid, merchant.cache_shopname, start_unix, end_unix);
        if (!row) {
            return std::nullopt;
        }
        rows.push_back(std::move(*row));
        merchant_counted(merchant.cache_shopid);
    }
    return rows;
}

std::optional<CouponStatsRun> coupon_stats_run(const DbConnection& conn, const LoginState& account,
                                               const MerchantCache& cache, const std::string& start_unix,
                                               const std::string& end_unix) {
    // The run only reads: its sums are read whole, however long they take.
    if (!db_lift_statement_bound(conn)) {
        return std::nullopt;
    }
    // The cache is what the account held at login: merchants deleted or reassigned since are left out.
    std::optional<OwnedMerchants> owned = merchants_still_owned(conn, account, cache);
    if (!owned) {
        return std::nullopt;
    }
    auto rows = coupon_stats_rows(conn, owned->merchants, start_unix, end_unix);
    // And asked again at the end: a merchant deleted during the run may have had its shop id filed
    // again by another provider, whose coupons its row would count.
    if (!rows || !keep_rows_still_owned(conn, account, *owned, *rows)) {
        return std::nullopt;
    }
    return CouponStatsRun{std::move(*rows), merchants_left_out_text(owned->left_out)};
}

std::string coupon_column_total(const std::vector<std::string>& cells) {
    // The total is carried as its text, so each partial sum is cut to 13 digits before the next cell.
    std::string total;
    for (const std::string& cell : cells) {
        total = double_to_text(text_to_number(cell) + text_to_number(total));
    }
    return total;
}

} // namespace pc
