// The exit clean-up gives back every text the process keeps between events.
#include "admin/merchant_assign.h"
#include "admin/openid.h"
#include "admin/selected_merchant.h"
#include "app/globals.h"
#include "core/gdip_startup.h"
#include "core/login_state.h"
#include "core/merchant_cache.h"
#include "net/plugin_host.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(Globals, FreeGlobalsReleasesEveryKeptText) {
    init_globals();
    init_graphics();
    // init_graphics fills frame_dimension_time with a 16-character text, so free_globals has
    // something to clear there as well.
    ASSERT_EQ(frame_dimension_time().size(), 16u);
    // Each kept text is set non-empty first, so each check after free_globals can tell a cleared
    // value from one never set.
    static_cast<AccountRecord&>(login_state()) = {1, "p", "u", "s", "n", {1, 1, 1, 1, 1}, "m"};
    merchant_cache().entries.push_back({"1", "a", "p", ""});
    plugin_files().push_back("a.lanxiu_main");
    selected_merchant().selected_shopid = "1";
    openid_shopid() = "1";
    assign_sub_user() = "s";

    free_globals();
    EXPECT_EQ(static_cast<const AccountRecord&>(login_state()), AccountRecord{});
    EXPECT_TRUE(merchant_cache().entries.empty());
    EXPECT_TRUE(plugin_files().empty());
    EXPECT_EQ(selected_merchant().selected_shopid, "");
    EXPECT_EQ(openid_shopid(), "");
    EXPECT_EQ(assign_sub_user(), "");
    EXPECT_EQ(frame_dimension_time(), "");
    // Graphics are set up again because free_globals left frame_dimension_time empty, so the
    // process is left as init_graphics leaves it.
    init_graphics();
}
