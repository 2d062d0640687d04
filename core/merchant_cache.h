#pragma once
// The logged-in account's merchants, loaded once when the main window opens.
#include "core/database.h"
#include "core/login_state.h"

#include <string>
#include <vector>

namespace pc {

struct MerchantCache {
    std::vector<std::string> cache_shopid;
    std::vector<std::string> cache_shopname;
    std::vector<std::string> cache_cj_name;
    std::vector<std::string> cache_sub_admin;
};

MerchantCache& merchant_cache();

// The merchant query under the account's role filter, its value escaped on `conn`.
std::string merchant_list_statement(const DbConnection& conn, const LoginState& state);

// Fills `cache` from the merchant query on the caller's connection (emptied when the query fails).
void load_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache);

} // namespace pc
