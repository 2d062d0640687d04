#pragma once
// The logged-in account's merchants, loaded once when the main window opens and never read again while
// the program runs.
#include "core/database.h"
#include "core/login_state.h"

#include <optional>
#include <string>
#include <utility>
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
// sub-account, still assigned to it): the shop id, the provider and the sub-account of each row the
// role filter finds among them. `shopids` may not be empty.
std::string owned_shopids_statement(const DbConnection& conn, const LoginState& state,
                                    const std::vector<std::string>& shopids);

// Splits the cache into the merchants still owned and those left out. An entry stays only when a row
// of the lookup holds its shop id, the account's provider name and, for a sub-account, its name, each
// byte for byte: the server's comparison forgives letter case and trailing blanks, so a row of a
// provider (or sub-account) whose name differs from the account's only in those answers the role
// filter too. None when the query fails.
std::optional<OwnedMerchants> merchants_still_owned(const DbConnection& conn, const LoginState& state,
                                                    const MerchantCache& cache);

// The last step of a run over `owned.merchants` (the merchants it counted, `rows` holding one row for
// each, in order): they are asked again in one lookup (merchants_still_owned), and those no longer the
// account's lose their rows and join `owned.left_out`. False, with nothing changed, when the lookup
// fails.
template <typename Row>
bool keep_rows_still_owned(const DbConnection& conn, const LoginState& state, OwnedMerchants& owned,
                           std::vector<Row>& rows);

// What a run says about the merchants it left out (GBK); "" when none was.
std::string merchants_left_out_text(const std::vector<std::string>& left_out);

// Fills `cache` from the merchant query on the caller's connection. False when the query failed (or
// there is no connection), `cache` then emptied: the caller tells the failure.
bool load_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache);

template <typename Row>
bool keep_rows_still_owned(const DbConnection& conn, const LoginState& state, OwnedMerchants& owned,
                           std::vector<Row>& rows) {
    std::optional<OwnedMerchants> now = merchants_still_owned(conn, state, owned.merchants);
    if (!now) {
        return false;
    }
    // The entries still owned are those asked about, in their order, less the ones left out.
    const std::vector<MerchantCacheEntry>& asked = owned.merchants.entries;
    const std::vector<MerchantCacheEntry>& still = now->merchants.entries;
    std::size_t next = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size() && i < asked.size(); ++i) {
        if (next < still.size() && still[next] == asked[i]) {
            ++next;
            if (kept != i) {
                rows[kept] = std::move(rows[i]);
            }
            ++kept;
        }
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
    owned.merchants = std::move(now->merchants);
    owned.left_out.insert(owned.left_out.end(), now->left_out.begin(), now->left_out.end());
    return true;
}

} // namespace pc
