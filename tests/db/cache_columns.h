#pragma once
// One field of every merchant cache entry, in cache order: what a test compares a loaded cache by.
#include "core/merchant_cache.h"

#include <string>
#include <vector>

namespace pc::test {

inline std::vector<std::string> cache_column(const MerchantCache& cache,
                                             std::string MerchantCacheEntry::*field) {
    std::vector<std::string> column;
    for (const MerchantCacheEntry& merchant : cache.entries) {
        column.push_back(merchant.*field);
    }
    return column;
}

} // namespace pc::test
