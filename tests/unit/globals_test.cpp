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
    ASSERT_EQ(frame_dimension_time().size(), 16u);
    login_state().provider_name = "p";
    login_state().login_user = "u";
    login_state().sub_user = "s";
    login_state().nickname = "n";
    merchant_cache().cache_shopid.push_back("1");
    plugin_files().push_back("a.lanxiu_main");
    selected_merchant().selected_shopid = "1";
    openid_shopid() = "1";
    assign_sub_user() = "s";

    free_globals();
    EXPECT_EQ(login_state().provider_name, "");
    EXPECT_EQ(login_state().login_user, "");
    EXPECT_EQ(login_state().sub_user, "");
    EXPECT_EQ(login_state().nickname, "");
    EXPECT_TRUE(merchant_cache().cache_shopid.empty());
    EXPECT_TRUE(plugin_files().empty());
    EXPECT_EQ(selected_merchant().selected_shopid, "");
    EXPECT_EQ(openid_shopid(), "");
    EXPECT_EQ(assign_sub_user(), "");
    EXPECT_EQ(frame_dimension_time(), "");
    init_graphics();
}
