#include "admin/channel_config_window.h"

#include "admin/channel_config.h"
#include "admin/channel_config_page.h"
#include "admin/merchants.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/settings.h"
#include "form/ChannelConfigPage.h"
#include "form/ChannelConfigWindow.h"
#include "runtime/message_box.h"
#include "runtime/shell.h"
#include "runtime/window.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <tuple>

namespace pc {
namespace {

constexpr const char* store_combo = form::ChannelConfigWindow::商户列表框;

// The window's own connection: opened when it is created, closed once when it is destroyed.
using WindowConnection = std::shared_ptr<DbConnection>;

void fill_store_combo(ui::Window& window, const DbConnection& conn) {
    window.combo_clear(store_combo);
    if (auto merchants = account_merchants(conn, login_state())) {
        // Each entry carries its shop id: two stores of one name stay two choices.
        for (const MerchantEntry& merchant : *merchants) {
            window.combo_add(store_combo, merchant.shopname, merchant.shopid);
        }
    } else {
        show_db_failure(conn);
    }
    // No store is chosen until the user picks one; only that choice fills the name and shop id.
    window.combo_select(store_combo, -1);
}

// `shopid` when it is one of the account's merchants, "" otherwise; none when the lookup failed, which
// is told.
std::optional<std::string> own_shopid(const DbConnection& conn, const std::string& shopid) {
    const std::optional<MerchantIdentity> found = find_merchant(conn, login_state(), shopid);
    if (!found) {
        show_db_failure(conn);
        return std::nullopt;
    }
    return found->shopid;
}

// The chosen entry's own name and shop id, as stored; the id is never looked up again by the name.
void select_config_store(ui::Window& window, int index) {
    window.set_text(form::ChannelConfigWindow::门店名称, window.combo_item(store_combo, index));
    window.set_text(form::ChannelConfigWindow::沁付通商户ID, window.combo_key(store_combo, index));
}

// The six boxes as they are to be stored; none (the user told, naming the box) when one holds a
// character GBK cannot hold, which would be stored as "?".
std::optional<ChannelConfigRow> read_boxes(const ui::Window& window) {
    ChannelConfigRow row;
    // In the order the form shows them, each with its label's caption.
    const std::tuple<const char*, const char*, std::string*> boxes[] = {
        {form::ChannelConfigWindow::门店名称, "门店名称", &row.shopname},
        {form::ChannelConfigWindow::沁付通商户ID, "沁付通商户ID", &row.shopid},
        {form::ChannelConfigWindow::外部门店, "外部门店号", &row.store_id},
        {form::ChannelConfigWindow::口碑门店, "口碑门店ID", &row.koubei_shopid},
        {form::ChannelConfigWindow::支付宝授权码, "支付宝授权", &row.auth_token},
        {form::ChannelConfigWindow::微信商户号, "微信商户号", &row.wx_sub_mch_id},
    };
    for (const auto& [box, caption, field] : boxes) {
        if (!ui::read_storable_text(window, box, gbk(caption), *field)) {
            return std::nullopt;
        }
    }
    return row;
}

void submit_channel_config(ui::Window* window, DbConnection& conn, const QPointer<ui::Window>& host) {
    if (!may_act_or_told(conn, ConsolePage::channel_config)) {
        return;
    }
    const std::optional<ChannelConfigRow> read = read_boxes(*window);
    if (!read) {
        return;
    }
    const ChannelConfigRow& input = *read;
    if (std::optional<std::string> missing = first_missing_channel_field(input)) {
        ui::show_message(*missing);
        return;
    }
    // Also refused, with nothing written, for a shop id that is not one of the account's merchants.
    const ChannelDefaults defaults = channel_defaults();
    switch (save_channel_config(conn, login_state(), input, defaults)) {
    case ChannelSaving::saved:
        break;
    case ChannelSaving::failed:
        ui::show_message(with_busy_row_reason(gbk("操作失败，请重试！"), conn));
        return;
    case ChannelSaving::not_own:
        ui::show_message(merchant_not_own_text());
        return;
    case ChannelSaving::defaults_missing:
        ui::show_message(channel_defaults_refusal(defaults).value_or(""), ui::MessageButtons::ok,
                         ui::MessageIcon::warning);
        return;
    }
    ui::show_message(gbk("新增或修改成功！"));
    // The pauses handle events, so the user may close this window or the main window meanwhile.
    QPointer<ui::Window> self(window);
    pump_wait(10);
    if (!host.isNull()) {
        fill_channel_list(*host, conn);
    }
    pump_wait(10);
    if (!self.isNull()) {
        self->close();
    }
}

void open_alipay_authorisation() {
    const Settings& s = app_settings();
    ui::open_url(alipay_authorisation_url(s.alipay_auth_host, s.alipay_app_id, s.alipay_auth_redirect));
}

// ChannelConfigWindow created: opens the window's connection and offers the account's merchants.
void init_channel_config_window(ui::Window& window, DbConnection& conn) {
    conn = open_database();
    fill_store_combo(window, conn);
}

struct OpenedWindow {
    ui::Window* window = nullptr;
    WindowConnection conn;
};

OpenedWindow create_window(ui::Window& host) {
    ui::Window* window = ui::Window::load(form::ChannelConfigWindow::ChannelConfigWindow);
    if (window == nullptr) {
        return {};
    }
    window->centre_on_screen();
    WindowConnection conn = std::make_shared<DbConnection>();
    QPointer<ui::Window> host_pointer(&host);
    window->on_item_chosen(store_combo, [window](int index) { select_config_store(*window, index); });
    window->on_clicked(form::ChannelConfigWindow::按钮EX2, [] { open_alipay_authorisation(); });
    window->on_clicked(form::ChannelConfigWindow::按钮EX1,
                       [window, conn, host_pointer] { submit_channel_config(window, *conn, host_pointer); });
    // The handlers share the connection and live as long as the ui::Window object, which outlasts its form:
    // the connection closes with the form.
    window->on_destroyed([conn] { db_close(*conn); });
    window->on_created([window, conn] { init_channel_config_window(*window, *conn); });
    window->run_created();
    return {window, conn};
}

} // namespace

ui::Window* create_channel_config_window(ui::Window& host) {
    return create_window(host).window;
}

namespace {

// The window on the account's standing as it is now, read on the window's own connection; none (and
// the window gone) when the account may not configure channels any more.
OpenedWindow open_checked_window(ui::Window& host) {
    OpenedWindow opened = create_window(host);
    // The store list was given up behind another session's lock (and told): the account's lookup would
    // wait as long again. It is asked first, since a lookup that succeeds clears the busy state.
    if (opened.window != nullptr &&
        (db_row_was_busy(*opened.conn) || !may_now_or_told(*opened.conn, ConsolePage::channel_config))) {
        opened.window->close();
        return {};
    }
    return opened;
}

} // namespace

void open_channel_config_for_add(ui::Window& host) {
    if (!allowed_or_told(may_configure_channels(login_state()))) {
        return;
    }
    if (ui::Window* window = open_checked_window(host).window) {
        window->open_modal();
    }
}

void open_channel_config_for_edit(ui::Window& host) {
    if (!allowed_or_told(may_configure_channels(login_state()))) {
        return;
    }
    constexpr const char* list = form::ChannelConfigPage::商户列表;
    const int row = host.list_selected_row(list);
    if (row < 0) {
        ui::show_message(gbk("请先选择一个商户！"));
        return;
    }
    OpenedWindow opened = open_checked_window(host);
    ui::Window* window = opened.window;
    if (window == nullptr) {
        return;
    }
    // The chosen row's own shop id, when it is still one of the account's merchants (never found again
    // by the store name, which may repeat).
    const std::optional<std::string> shopid =
        own_shopid(*opened.conn, host.list_view_item_text(list, row, channel_row_shopid_cell));
    if (!shopid || shopid->empty()) {
        if (shopid) {
            ui::show_message(merchant_not_own_text());
        }
        window->close();
        return;
    }
    window->show();
    window->set_text(form::ChannelConfigWindow::门店名称, host.list_view_item_text(list, row, 0));
    window->set_text(form::ChannelConfigWindow::沁付通商户ID, *shopid);
    window->set_text(form::ChannelConfigWindow::外部门店, host.list_view_item_text(list, row, 1));
    window->set_text(form::ChannelConfigWindow::口碑门店, host.list_view_item_text(list, row, 2));
    window->set_text(form::ChannelConfigWindow::支付宝授权码, host.list_view_item_text(list, row, 3));
    window->set_text(form::ChannelConfigWindow::微信商户号, host.list_view_item_text(list, row, 4));
}

} // namespace pc
