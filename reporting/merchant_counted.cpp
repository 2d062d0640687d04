/*
 * Keeps two process-wide hooks, one for each moment, each in a function-local static. The notify
 * functions call a hook only when one is set, so an unset hook costs only the emptiness test.
 */
#include "reporting/merchant_counted.h"

#include <utility>

namespace pc {
namespace {

MerchantCountedHook& hook() {
    static MerchantCountedHook set;
    return set;
}

MerchantCountedHook& fees_hook() {
    static MerchantCountedHook set;
    return set;
}

} // namespace

void set_merchant_counted_hook(MerchantCountedHook hook_to_set) {
    hook() = std::move(hook_to_set);
}

void merchant_counted(const std::string& shopid) {
    if (const MerchantCountedHook& h = hook(); h) {
        h(shopid);
    }
}

void set_merchant_fees_recomputed_hook(MerchantCountedHook hook_to_set) {
    fees_hook() = std::move(hook_to_set);
}

void merchant_fees_recomputed(const std::string& shopid) {
    if (const MerchantCountedHook& h = fees_hook(); h) {
        h(shopid);
    }
}

} // namespace pc
