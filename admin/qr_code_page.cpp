#include "admin/qr_code_page.h"

#include "admin/openid_window.h"
#include "admin/qr_codes.h"
#include "core/dialogs.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/settings.h"
#include "runtime/message_box.h"
#include "runtime/picture.h"
#include "runtime/popup_menu.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* merchant_list = "超级列表框5";

void fetch_qr_image_of_selection(ui::Window& host) {
    DbConnection conn = open_database();
    const int row = host.list_selected_row(merchant_list);
    const std::string shopid = host.list_view_item_text(merchant_list, row, 0);
    if (configured_shopid(conn, shopid).empty()) {
        ui::show_message(gbk("没有找到此商户线上配置记录，请先配置后再生成二维码！"));
        db_close(conn);
        return;
    }
    const Settings& s = app_settings();
    const std::string bytes = fetch_qr_image(qr_image_address(s.qr_service_url, s.payment_page_url, shopid));
    ui::show_picture(host, "图片框2", bytes);
    host.set_text("透明标签13", host.list_view_item_text(merchant_list, row, 1));
    const std::string path = show_save_dialog(&host, {}, gbk("选择保存目录"), gbk("PNG图片(*.png)"));
    // As before, no message follows: a cancelled dialog or a failed write leaves the image shown.
    if (!path.empty()) {
        write_qr_file(qr_file_path(path), bytes);
    }
    db_close(conn);
}

void show_qr_menu(ui::Window* host) {
    if (host->list_selected_row(merchant_list) < 0) {
        ui::show_message(gbk("请先选中数据"));
        return;
    }
    ui::popup_menu({
        {gbk("生成数据"), [host] { fetch_qr_image_of_selection(*host); }},
        {gbk("绑定通知OPENID"), [host] { open_openid_binding(*host); }},
    });
}

} // namespace

void bind_qr_code_page(ui::Window& host) {
    ui::Window* window = &host;
    host.on_clicked("按钮10", [window] { reload_qr_merchant_list(*window); });
    host.on_clicked("按钮11", [window] { reload_qr_merchant_list(*window, window->text("编辑框1")); });
    host.on_right_click(merchant_list, [window] { show_qr_menu(window); });
}

void show_qr_code_page(ui::Window& host) {
    host.tab_select("选择夹", 7);
    reload_qr_merchant_list(host);
}

void reload_qr_merchant_list(ui::Window& host, const std::optional<std::string>& fragment) {
    DbConnection conn = open_database();
    host.list_clear(merchant_list);
    host.list_set_rows(merchant_list, qr_merchant_rows(conn, login_state().provider_name, fragment));
    db_close(conn);
}

} // namespace pc
