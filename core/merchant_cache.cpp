/*
 * Keeps the merchant list read at login and checks it against the database before a run.
 * load_merchant_cache fills the process-wide cache from the role-filtered query.
 * merchants_still_owned asks in one IN-list query which cached shop ids still belong to the
 * account. merchants_left_out_text reports the merchants it drops.
 */
#include "core/merchant_cache.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"

#include <set>

namespace pc {

MerchantCache& merchant_cache() {
    // A function-local static, built on the first call and shared by every caller afterwards.
    static MerchantCache cache;
    return cache;
}

std::string merchant_list_statement(const DbConnection& conn, const LoginState& state) {
    return "SELECT * FROM zqv_shop_member where " + role_filter(conn, state);
}

std::string owned_shopids_statement(const DbConnection& conn, const LoginState& state,
                                    const std::vector<std::string>& shopids) {
    std::string list;
    for (const std::string& id : shopids) {
        // The first id gets no leading comma. Example: ids a and b become 'a','b', each escaped on
        // the connection.
        list += (list.empty() ? "'" : ",'") + db_escape(conn, id) + "'";
    }
    return "SELECT shopid, cj_name, sub_admin FROM zqv_shop_member WHERE " + role_filter(conn, state) +
           " AND shopid IN (" + list + ")";
}

std::optional<OwnedMerchants> merchants_still_owned(const DbConnection& conn, const LoginState& state,
                                                    const MerchantCache& cache) {
    OwnedMerchants owned;
    std::set<std::string> found;
    // An empty cache skips the query, whose IN list would be empty, and yields empty results with
    // no failure.
    if (!cache.entries.empty()) {
        std::vector<std::string> shopids;
        shopids.reserve(cache.entries.size());
        for (const MerchantCacheEntry& merchant : cache.entries) {
            shopids.push_back(merchant.cache_shopid);
        }
        RecordSet rs = db_query(conn, owned_shopids_statement(conn, state, shopids));
        if (!rs) {
            return std::nullopt;
        }
        for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
            std::string id;
            std::string provider;
            std::string sub_account;
            db_read_field(rs, 0, id);
            db_read_field(rs, 1, provider);
            db_read_field(rs, 2, sub_account);
            if (provider == state.provider_name &&
                (state.is_main_account == 1 || sub_account == state.sub_user)) {
                found.insert(std::move(id));
            }
            db_next_row(rs);
        }
    }
    // Each cache entry lands in exactly one list, in cache order. Entries that repeat a shop id
    // share one answer.
    for (const MerchantCacheEntry& merchant : cache.entries) {
        if (found.count(merchant.cache_shopid) == 0) {
            owned.left_out.push_back(merchant.cache_shopid + " " + merchant.cache_shopname);
        } else {
            owned.merchants.entries.push_back(merchant);
        }
    }
    return owned;
}

std::string merchants_left_out_text(const std::vector<std::string>& left_out) {
    if (left_out.empty()) {
        return {};
    }
    // Ten entries at most are named. Example: with 12 left out, ten lines follow and then a line
    // giving the total of 12.
    constexpr std::size_t named = 10;
    std::string text = gbk("以下商户登录后已删除或已不再属于本账户，本次未统计：");
    for (std::size_t i = 0; i < left_out.size() && i < named; ++i) {
        text += "\n" + left_out[i];
    }
    if (left_out.size() > named) {
        text += "\n" + gbk("……共 ") + std::to_string(left_out.size()) + gbk(" 个");
    }
    return text;
}

bool load_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache) {
    RecordSet rs = db_query(conn, merchant_list_statement(conn, state));
    if (!rs) {
        cache.entries.clear();
        return false;
    }
    const auto n = static_cast<std::size_t>(db_row_count(rs));
    // The entries are sized to the row count first. Each pass then reads the current row and moves
    // to the next, so the entries follow the server's order.
    cache.entries.assign(n, {});
    for (MerchantCacheEntry& merchant : cache.entries) {
        db_read_field(rs, "shopid", merchant.cache_shopid);
        db_read_field(rs, "shopname", merchant.cache_shopname);
        db_read_field(rs, "cj_name", merchant.cache_cj_name);
        db_read_field(rs, "sub_admin", merchant.cache_sub_admin);
        db_next_row(rs);
    }
    return true;
}

} // namespace pc
