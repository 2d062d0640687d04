#pragma once
// The logged-in account's merchants, loaded once when the main window opens.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>
#include <vector>

namespace pc {

// One row of the merchant query.
struct MerchantCacheEntry {
    std::string cache_shopid;
    std::string cache_shopname;
    std::string cache_cj_name;
    std::string cache_sub_admin;

    bool operator==(const MerchantCacheEntry&) const = default;
};

// The merchants in the order the server returned them.
struct MerchantCache {
    std::vector<MerchantCacheEntry> entries;
};

MerchantCache& merchant_cache();

// The merchant query under the account's role filter, its value escaped on `conn`.
std::string merchant_list_statement(const DbConnection& conn, const LoginState& state);

// The remembered merchants that are still the account's at this moment: a run that writes or counts
// for them asks again rather than trusting what was read at login.
struct OwnedMerchants {
    MerchantCache merchants;           // the entries of the cache still owned, in cache order
    std::vector<std::string> left_out; // "shopid shopname" of each entry left out, in cache order
};

// The one query that confirms which shop ids of the cache are still the account's (and, for a
// sub-account, still assigned to it); only the shop id is fetched. `shopids` may not be empty.
std::string owned_shopids_statement(const DbConnection& conn, const LoginState& state,
                                    const std::vector<std::string>& shopids);

// Splits the cache into the merchants still owned and those left out; an entry stays only when a row
// with its shop id, byte for byte, is still the account's. None when the query fails.
std::optional<OwnedMerchants> merchants_still_owned(const DbConnection& conn, const LoginState& state,
                                                    const MerchantCache& cache);

// What a run says about the merchants it left out (GBK); "" when none was.
std::string merchants_left_out_text(const std::vector<std::string>& left_out);

// Fills `cache` from the merchant query on the caller's connection (emptied when the query fails).
void load_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache);

} // namespace pc
