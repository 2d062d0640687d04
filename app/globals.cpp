/*
 * Resets the process-wide records at start and releases them on exit. release_records, shared by
 * both ends, gives each record a fresh empty value, and init_globals makes free_globals the
 * clean-up that every exit runs.
 */
#include "app/globals.h"

#include "admin/merchant_assign.h"
#include "admin/openid.h"
#include "admin/selected_merchant.h"
#include "core/gdip_startup.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "core/png_control.h"
#include "core/program_exit.h"
#include "net/json_object.h"
#include "net/plugin_host.h"
#include "net/version_announcement.h"

namespace pc {

namespace {

void release_records() {
    clear_account(login_state());
    merchant_cache() = MerchantCache{};
    announcement_json() = JsonObject{};
    plugin_files().clear();
    selected_merchant() = SelectedMerchant{};
    openid_shopid() = std::string{};
    assign_sub_user() = std::string{};
}

} // namespace

void init_globals() {
    release_records();
    // The clean-up is registered only once the records are empty, so any exit from here on
    // releases empty records.
    set_exit_cleanup(free_globals);
    create_mini_window_skin();
}

void free_globals() {
    release_records();
    // Filled by init_graphics after the records are made, so released only here.
    release_frame_dimension_time();
    release_plugin_libraries();
    destroy_mini_window_skin();
}

} // namespace pc
