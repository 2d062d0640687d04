#include "core/merchant_list.h"

#include <utility>

namespace pc {

bool reload_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache) {
    if (!conn) {
        return false;
    }
    MerchantCache fresh;
    load_merchant_cache(conn, state, fresh);
    // The load's statement is the last one on the connection, so its error is the connection's.
    std::string error;
    if (db_last_error(conn, error)) {
        return false;
    }
    cache = std::move(fresh);
    return true;
}

} // namespace pc
