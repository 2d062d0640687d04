#include "admin/openid_window.h"

#include "admin/openid.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/MerchantsPage.h"
#include "form/OpenIdWindow.h"
#include "form/QrCodePage.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace pc {
namespace {

constexpr const char* merchant_list = form::QrCodePage::超级列表框5;
constexpr const char* openid_box = form::OpenIdWindow::编辑框1;

// The open window: at most one, retargeted by each opening.
struct OpenIdWindowState {
    QPointer<ui::Window> window;
    std::shared_ptr<DbConnection> conn;               // the window's own connection
    OpenIdColumn column = OpenIdColumn::notification; // set by each opening
};

OpenIdWindowState& current() {
    static OpenIdWindowState state;
    return state;
}

void submit_openid(ui::Window* window, DbConnection& conn, OpenIdColumn column) {
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        return;
    }
    // A character GBK cannot hold would be stored as "?": refused at its box.
    std::string openid;
    if (!ui::read_storable_text(*window, openid_box, "OPENID", openid)) {
        return;
    }
    if (openid.empty()) {
        ui::show_message(gbk("请先填写OPENID再提交！！"));
        return;
    }
    // Refused as a failure when no row of the account's own is chosen, or the merchant has no
    // configuration row to hold the OPENID.
    const OpenIdStore outcome = store_openid(conn, login_state(), column, openid_shopid(), openid);
    if (outcome == OpenIdStore::stored) {
        ui::show_message(gbk("提交成功"));
        window->close();
    } else {
        ui::show_message(openid_refusal_text(outcome, conn));
    }
}

// OpenIdWindow created: the window's connection and its rounded corners.
void init_openid_window(ui::Window* window, DbConnection& conn) {
    conn = open_database();
    set_corner_region(window, 50, 50);
}

// OpenIdWindow destroyed: no merchant is being edited any more, and the connection, which the window's
// handlers and current() still hold, closes with the form.
void close_openid_window(DbConnection& conn) {
    openid_shopid().clear();
    db_close(conn);
}

ui::Window* create_openid_window() {
    ui::Window* window = ui::Window::load(form::OpenIdWindow::OpenIdWindow);
    if (window == nullptr) {
        return nullptr;
    }
    auto conn = std::make_shared<DbConnection>();
    window->set_frameless(true);
    window->close_on_escape(); // as its hint label promises
    window->centre_on_screen();
    window->on_clicked(form::OpenIdWindow::按钮1,
                       [window, conn] { submit_openid(window, *conn, current().column); });
    window->on_destroyed([conn] { close_openid_window(*conn); });
    window->on_created([window, conn] { init_openid_window(window, *conn); });
    window->run_created();
    current() = {window, conn, OpenIdColumn::notification};
    return window;
}

// The stored OPENID of `shopid`, read on the window's connection (opened again when the server has
// dropped it while the window stood idle); none (the user told once) when the account may not act now
// or the lookup failed or was given up behind another session's lock.
std::optional<std::string> read_current_openid(DbConnection& conn, OpenIdColumn column,
                                               const std::string& shopid) {
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        return std::nullopt;
    }
    std::optional<std::string> openid = load_openid(conn, login_state(), column, shopid);
    if (!openid) {
        show_db_failure(conn);
    }
    return openid;
}

void open_openid_window(ui::Window& host, OpenIdColumn column) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    ui::Window* window = openid_window();
    const bool opened_here = window == nullptr;
    if (opened_here) {
        window = create_openid_window();
        if (window == nullptr) {
            return;
        }
    }
    const int row = host.list_selected_row(merchant_list);
    const std::string shopid = host.list_view_item_text(merchant_list, row, 0);
    // Read before the window is retargeted: an OPENID that could not be read leaves an open window on
    // the merchant it showed, and a window opened for this request goes again, so that no box shows a
    // value that is not the merchant's and a submit never writes over an OPENID the user did not see.
    const std::optional<std::string> openid = read_current_openid(*current().conn, column, shopid);
    if (!openid) {
        if (opened_here) {
            window->close();
            current() = {};
        }
        return;
    }
    window->show();
    current().column = column;
    window->set_text(form::OpenIdWindow::商户信息, host.list_view_item_text(merchant_list, row, 1));
    openid_shopid() = shopid;
    window->set_text(openid_box, *openid);
}

} // namespace

void open_openid_binding(ui::Window& host) {
    open_openid_window(host, OpenIdColumn::notification);
}

void open_push_openid_binding(ui::Window& host) {
    open_openid_window(host, OpenIdColumn::summary);
}

void bind_push_openid_button(ui::Window& host) {
    ui::Window* window = &host;
    host.on_clicked(form::MerchantsPage::按钮9, [window] { open_push_openid_binding(*window); });
}

ui::Window* openid_window() {
    return current().window.data();
}

} // namespace pc
