#include "console/merchant_list_ui.h"

#include "console/dialogs.h"
#include "core/login_state.h"
#include "core/merchant_list.h"
#include "form/BillsPage.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* merchant_filter = form::BillsPage::组合框1;

void fill_merchant_filter(ui::Window& main, const MerchantCache& cache) {
    const int chosen = main.combo_index(merchant_filter);
    const std::string chosen_id = chosen >= 0 ? main.combo_key(merchant_filter, chosen) : std::string();
    main.combo_clear(merchant_filter);
    for (const MerchantCacheEntry& merchant : cache.entries) {
        main.combo_add(merchant_filter, merchant.cache_shopname, merchant.cache_shopid);
    }
    const int again = chosen >= 0 ? main.combo_find_key(merchant_filter, chosen_id) : -1;
    main.combo_select(merchant_filter, again >= 0 ? again : 0);
}

} // namespace

bool refresh_merchant_list(ui::Window& main, const DbConnection& conn) {
    if (!reload_merchant_cache(conn, login_state(), merchant_cache())) {
        show_db_failure(conn);
        return false;
    }
    fill_merchant_filter(main, merchant_cache());
    return true;
}

} // namespace pc
