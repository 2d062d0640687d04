#pragma once
// Reading the account's merchants again while the console is open: merchants added or assigned since
// the login appear, and a list that could not be read when the main window opened is read again.
#include "core/database.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"

namespace pc {

// Loads the account's merchants on `conn` (load_merchant_cache) and puts them into `cache`; false when
// the query failed, and `cache` is then left as it was.
bool reload_merchant_cache(const DbConnection& conn, const LoginState& state, MerchantCache& cache);

} // namespace pc
