#pragma once
// The moments between two merchants of a statistics run (flow or coupon), on the run's worker thread:
// the seams through which a test plays another desk changing rows while a run goes on, after the run
// has counted a given merchant (or, in the flow run's fee recomputation, rewritten its fees) and before
// it ends. Unset, each costs a run one test per merchant.
#include <functional>
#include <string>

namespace pc {

using MerchantCountedHook = std::function<void(const std::string& shopid)>;

// Sets the hook (empty: none). Only while no run goes on: a run's worker reads it without a lock.
void set_merchant_counted_hook(MerchantCountedHook hook);

// Called by a run right after it has counted the merchant of `shopid`.
void merchant_counted(const std::string& shopid);

// Sets the hook of the fee recomputation (empty: none), on the same terms.
void set_merchant_fees_recomputed_hook(MerchantCountedHook hook);

// Called by the flow run right after the stored fees of the merchant of `shopid` were recomputed,
// before the next merchant's.
void merchant_fees_recomputed(const std::string& shopid);

} // namespace pc
