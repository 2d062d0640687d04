/*
 * Reloads MerchantCache for the login and rebuilds the bills page's merchant filter from it, then
 * selects the first entry. The list is rebuilt and the first entry selected even when the read
 * fails, which leaves the filter empty. The error box comes after the list is filled.
 */
#include "console/merchant_list_ui.h"

#include "console/dialogs.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "form/BillsPage.h"
#include "runtime/window.h"

namespace pc {

bool load_merchant_list(ui::Window& main, const DbConnection& conn) {
    constexpr const char* merchant_filter = form::BillsPage::组合框1;
    const bool read = load_merchant_cache(conn, login_state(), merchant_cache());
    main.combo_clear(merchant_filter);
    for (const MerchantCacheEntry& merchant : merchant_cache().entries) {
        main.combo_add(merchant_filter, merchant.cache_shopname, merchant.cache_shopid);
    }
    main.combo_select(merchant_filter, 0);
    if (!read) {
        show_db_failure(conn);
    }
    return read;
}

} // namespace pc
