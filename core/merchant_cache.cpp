#include "core/merchant_cache.h"

#include "core/account_rights.h"

namespace pc {

MerchantCache& merchant_cache() {
    static MerchantCache cache;
    return cache;
}

std::string merchant_list_statement(const DbConnection& conn, const LoginState& state) {
    return "SELECT * FROM zqv_shop_member where " + role_filter(conn, state);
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
    db_free_result(rs);
}

} // namespace pc
