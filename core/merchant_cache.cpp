#include "core/merchant_cache.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"

#include <set>

namespace pc {

MerchantCache& merchant_cache() {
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
        list += (list.empty() ? "'" : ",'") + db_escape(conn, id) + "'";
    }
    return "SELECT shopid FROM zqv_shop_member WHERE " + role_filter(conn, state) + " AND shopid IN (" +
           list + ")";
}

std::optional<OwnedMerchants> merchants_still_owned(const DbConnection& conn, const LoginState& state,
                                                    const MerchantCache& cache) {
    OwnedMerchants owned;
    std::set<std::string> found;
    if (!cache.cache_shopid.empty()) {
        RecordSet rs = db_query(conn, owned_shopids_statement(conn, state, cache.cache_shopid));
        if (!rs) {
            return std::nullopt;
        }
        for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
            std::string id;
            db_read_field(rs, "shopid", id);
            found.insert(std::move(id));
            db_next_row(rs);
        }
    }
    auto at = [](const std::vector<std::string>& column, std::size_t i) {
        return i < column.size() ? column[i] : std::string();
    };
    for (std::size_t i = 0; i < cache.cache_shopid.size(); ++i) {
        const std::string& id = cache.cache_shopid[i];
        if (found.count(id) == 0) {
            owned.left_out.push_back(id + " " + at(cache.cache_shopname, i));
            continue;
        }
        owned.merchants.cache_shopid.push_back(id);
        owned.merchants.cache_shopname.push_back(at(cache.cache_shopname, i));
        owned.merchants.cache_cj_name.push_back(at(cache.cache_cj_name, i));
        owned.merchants.cache_sub_admin.push_back(at(cache.cache_sub_admin, i));
    }
    return owned;
}

std::string merchants_left_out_text(const std::vector<std::string>& left_out) {
    if (left_out.empty()) {
        return {};
    }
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

void load_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache) {
    RecordSet rs = db_query(conn, merchant_list_statement(conn, state));
    auto n = static_cast<std::size_t>(db_row_count(rs));
    cache.cache_shopid.assign(n, {});
    cache.cache_shopname.assign(n, {});
    cache.cache_cj_name.assign(n, {});
    cache.cache_sub_admin.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        db_read_field(rs, "shopid", cache.cache_shopid[i]);
        db_read_field(rs, "shopname", cache.cache_shopname[i]);
        db_read_field(rs, "cj_name", cache.cache_cj_name[i]);
        db_read_field(rs, "sub_admin", cache.cache_sub_admin[i]);
        db_next_row(rs);
    }
}

} // namespace pc
