#include "admin/qr_code_page.h"

#include "admin/openid_window.h"
#include "admin/qr_codes.h"
#include "console/console_page_ui.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "form/QrCodePage.h"
#include "runtime/message_box.h"
#include "runtime/picture.h"
#include "runtime/popup_menu.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* merchant_list = form::QrCodePage::超级列表框5;

// Menu item 生成数据: the selected merchant's QR image, shown and saved where the user chooses.
void fetch_qr_image(ui::Window& host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    DbConnection conn = open_database();
    if (!may_now_or_told(conn, ConsolePage::qr_codes)) {
        return;
    }
    const int row = host.list_selected_row(merchant_list);
    const std::string shopid = host.list_view_item_text(merchant_list, row, 0);
    const std::optional<QrMerchant> standing = qr_merchant_standing(conn, login_state(), shopid);
    if (!standing) {
        show_db_failure(conn);
    }
    // The lookups are the only statements: the fetch and the save dialog hold no connection open.
    db_close(conn);
    if (!standing) {
        return;
    }
    if (*standing == QrMerchant::not_own) {
        ui::show_message(merchant_not_own_text());
        return;
    }
    if (*standing == QrMerchant::not_configured) {
        ui::show_message(gbk("没有找到此商户线上配置记录，请先配置后再生成二维码！"));
        return;
    }
    const Settings& s = app_settings();
    const QrImageAnswer answer =
        qr_image_request(qr_image_address(s.qr_service_url, s.payment_page_url, shopid));
    // Only a whole 200 answer whose body is a picture is shown and offered for saving; anything else
    // (an error page, a redirect page, a cut or empty body) clears the picture and is told, and no
    // file is touched.
    const bool usable = qr_answer_usable(answer);
    const bool decodes =
        ui::show_picture(host, form::QrCodePage::图片框2, usable ? answer.image.bytes : std::string());
    host.set_text(form::QrCodePage::透明标签13, host.list_view_item_text(merchant_list, row, 1));
    if (!usable || !decodes) {
        ui::show_message(qr_fetch_failure_text(answer, decodes));
        return;
    }
    const std::string path = show_save_dialog(&host, {}, gbk("选择保存目录"), gbk("PNG图片(*.png)"));
    // A cancelled dialog writes nothing and leaves the image shown; a failed write is told.
    if (!path.empty()) {
        if (const FileWriteFault fault = write_qr_file(qr_file_path(path), answer.image); fault.error != 0) {
            ui::show_message(qr_save_failure_text(fault));
        }
    }
}

// The list's pop-up menu: 生成数据, 绑定通知OPENID, in this order.
std::vector<ui::MenuItem> 二维码菜单(ui::Window* host) {
    return {
        {gbk("生成数据"), [host] { fetch_qr_image(*host); }},
        {gbk("绑定通知OPENID"), [host] { open_openid_binding(*host); }},
    };
}

void show_qr_menu(ui::Window* host) {
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    if (host->list_selected_row(merchant_list) < 0) {
        ui::show_message(gbk("请先选中数据"));
        return;
    }
    ui::popup_menu(二维码菜单(host));
}

// 按钮11 "搜索": the merchants whose name holds the text of 编辑框1. A character GBK cannot hold would
// be sent as "?": refused at its box, and the list stays as it was.
void search_qr_merchants(ui::Window& host) {
    std::string fragment;
    if (!ui::read_storable_text(host, form::QrCodePage::编辑框1, gbk("搜索框"), fragment)) {
        return;
    }
    reload_qr_merchant_list(host, fragment);
}

} // namespace

void bind_qr_code_page(ui::Window& host) {
    ui::Window* window = &host;
    host.on_clicked(form::QrCodePage::按钮10, [window] { reload_qr_merchant_list(*window); });
    host.on_clicked(form::QrCodePage::按钮11, [window] { search_qr_merchants(*window); });
    host.on_right_click(merchant_list, [window] { show_qr_menu(window); });
}

void show_qr_code_page(ui::Window& host) {
    if (!may_open_page(login_state(), ConsolePage::qr_codes)) {
        return;
    }
    select_console_page(host, ConsolePage::qr_codes);
    reload_qr_merchant_list(host);
}

void reload_qr_merchant_list(ui::Window& host, const std::optional<std::string>& fragment) {
    if (!may_change_provider_settings(login_state())) {
        return;
    }
    DbConnection conn = open_database();
    host.list_clear(merchant_list);
    if (!may_now_or_told(conn, ConsolePage::qr_codes)) {
        return;
    }
    if (auto rows = qr_merchant_rows(conn, login_state().provider_name, fragment)) {
        host.list_set_rows(merchant_list, std::move(*rows));
    } else {
        show_db_failure(conn);
    }
}

} // namespace pc
