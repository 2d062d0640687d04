#include "admin/channel_config_page.h"
#include "admin/merchants_page.h"
#include "admin/openid_window.h"
#include "admin/qr_code_page.h"
#include "admin/sub_accounts_page.h"
#include "app/console_windows.h"
#include "app/mini_window.h"
#include "app/profile_window.h"
#include "console/console_page_ui.h"
#include "console/date_box.h"
#include "console/merchant_list_ui.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "form/BillsPage.h"
#include "form/ChannelConfigPage.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "form/MainWindow.h"
#include "form/MerchantsPage.h"
#include "form/PermissionsPage.h"
#include "form/PluginsPage.h"
#include "form/QrCodePage.h"
#include "net/plugins_page.h"
#include "net/version_announcement.h"
#include "reporting/bills_page.h"
#include "reporting/coupon_stats_page.h"
#include "reporting/fee_rate_window.h"
#include "reporting/fee_rates.h"
#include "reporting/flow_stats_page.h"
#include "reporting/list_export_ui.h"
#include "reporting/receipt_ui.h"
#include "runtime/popup_menu.h"
#include "runtime/shell.h"
#include "runtime/window.h"

#include <QPointer>

namespace pc {
namespace {

// The pages of 选择夹 and what reaches them: the tab page ("page<number>" of the ConsolePage), the
// left button that opens it, the form embedded in it, the binder of the form's controls, and the page
// function the button runs. Whether an account may open a page is may_open_page of its ConsolePage; the home
// page 0 is the main window's own.
struct MainPage {
    ConsolePage page;
    const char* tab_page;
    const char* button;
    const char* form;
    void (*bind)(ui::Window& main);
    void (*show)(ui::Window& main);
};

void bind_bills_and_receipts(ui::Window& main) {
    bind_bills_page(main);
    bind_receipt_printing(main);
}

void bind_merchants_and_openid(ui::Window& main) {
    bind_merchants_page(main);
    bind_push_openid_button(main);
}

void bind_coupon_stats_and_exports(ui::Window& main) {
    bind_coupon_stats_page(main);
    bind_list_exports(main);
}

constexpr MainPage main_pages[] = {
    {ConsolePage::bills, form::MainWindow::page1, form::MainWindow::超级按钮2, form::BillsPage::BillsPage,
     bind_bills_and_receipts, show_bills_page},
    {ConsolePage::merchants, form::MainWindow::page2, form::MainWindow::超级按钮4,
     form::MerchantsPage::MerchantsPage, bind_merchants_and_openid, show_merchants_page},
    {ConsolePage::flow_stats, form::MainWindow::page3, form::MainWindow::超级按钮3,
     form::FlowStatsPage::FlowStatsPage, bind_flow_stats_page, show_flow_stats_page},
    {ConsolePage::channel_config, form::MainWindow::page4, form::MainWindow::超级按钮8,
     form::ChannelConfigPage::ChannelConfigPage, bind_channel_config_page, show_channel_config_page},
    {ConsolePage::coupon_stats, form::MainWindow::page5, form::MainWindow::超级按钮7,
     form::CouponStatsPage::CouponStatsPage, bind_coupon_stats_and_exports, show_coupon_stats_page},
    {ConsolePage::permissions, form::MainWindow::page6, form::MainWindow::超级按钮6,
     form::PermissionsPage::PermissionsPage, bind_permissions_page, show_permissions_page},
    {ConsolePage::qr_codes, form::MainWindow::page7, form::MainWindow::超级按钮5,
     form::QrCodePage::QrCodePage, bind_qr_code_page, show_qr_code_page},
    {ConsolePage::plugins, form::MainWindow::page8, form::MainWindow::首页按钮,
     form::PluginsPage::PluginsPage, bind_plugins_page, show_plugins_page},
};

QPointer<ui::Window>& main_window_pointer() {
    static QPointer<ui::Window> window;
    return window;
}

void init_main_window(ui::Window& main) {
    LoginState& state = login_state();
    main.tab_hide_headers(console_pages);
    db_close(state.connection); // the login's connection is not needed once the console is open
    select_console_page(main, ConsolePage::bills);
    load_fee_rates(ui::run_directory());
    DbConnection conn = open_database();
    const Announcement announcement = fetch_announcement(app_settings().announcement_url);
    main.set_link(form::MainWindow::公告文字, announcement.caption, announcement.link);
    register_date_box(main, form::BillsPage::开始时间框);
    register_date_box(main, form::BillsPage::结束时间框);
    if (state.is_main_account == 1) {
        select_console_page(main, ConsolePage::bills);
        main.set_text(form::MainWindow::名称标签, state.provider_name);
    } else {
        select_console_page(main, ConsolePage::home);
        disable_closed_pages(main, state);
        main.set_text(form::MainWindow::名称标签, state.nickname);
    }
    // Once: the pages that use the list never read it again (a list that cannot be read is told here).
    load_merchant_list(main, conn);
}

// 透明标签1, the close label of the title bar.
void quit_by_close_label() {
    end_program();
}

// 注销登录 of 头像菜单: there is no way back to the login window, so it ends the program.
void log_out() {
    end_program();
}

// 退出程序 of 头像菜单.
void quit_program() {
    end_program();
}

// MainWindow destroyed. Closed by other means than its labels and menu (the window manager, say),
// nothing is left to use, since the login window stays hidden: the program ends as from the close
// label.
void close_main_window() {
    end_program();
}

// One item of a pop-up menu: its name, which is also its caption, and what choosing it does.
struct NamedMenuItem {
    const char* name;
    void (*choose)();
};

// 头像菜单, the avatar label's pop-up menu, its items in this order.
constexpr NamedMenuItem 头像菜单[] = {
    {"个人信息", open_profile_window},
    {"注销登录", log_out},
    {"退出程序", quit_program},
};

// 透明标签2: 头像菜单 at the mouse.
void show_avatar_menu() {
    std::vector<ui::MenuItem> items;
    for (const NamedMenuItem& item : 头像菜单) {
        items.push_back({gbk(item.name), item.choose});
    }
    ui::popup_menu(items);
}

} // namespace

void disable_closed_pages(ui::Window& main, const LoginState& state) {
    for (const MainPage& p : main_pages) {
        if (!may_open_page(state, p.page)) {
            main.set_enabled(p.button, false);
        }
    }
}

ui::Window* main_window() {
    return main_window_pointer().data();
}

ui::Window* create_main_window() {
    ui::Window* main = ui::Window::load(form::MainWindow::MainWindow);
    if (main == nullptr) {
        return nullptr;
    }
    main_window_pointer() = main;
    for (const MainPage& p : main_pages) {
        main->embed(p.tab_page, p.form);
        p.bind(*main);
    }
    main->set_frameless(true);
    main->centre_on_screen();
    main->on_left_press(form::MainWindow::透明标签1, quit_by_close_label);
    main->on_left_press(form::MainWindow::透明标签39, open_fee_rate_window);
    main->on_left_press(form::MainWindow::透明标签19, [] { show_mini_window_for(main_window()); });
    main->on_left_press(form::MainWindow::透明标签2, show_avatar_menu);
    for (const MainPage& p : main_pages) {
        main->on_clicked(p.button, [main, show = p.show] { show(*main); });
    }
    main->on_destroyed(close_main_window);
    main->on_created([main] { init_main_window(*main); });
    main->run_created();
    return main;
}

} // namespace pc
