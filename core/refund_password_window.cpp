#include "core/refund_password_window.h"

#include "core/account_rights.h"
#include "core/dialogs.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/own_account.h"
#include "core/record_file.h"
#include "core/refund_password.h"
#include "core/rights_ui.h"
#include "core/settings.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <memory>

namespace pc {
namespace {

void generate_refund_password(ui::Window& window, const DbConnection& conn) {
    // The refund password is the provider's: a sub-account that reached this window changes nothing.
    if (!allowed_or_told(may_change_provider_settings(login_state()))) {
        return;
    }
    std::mt19937 generator = seeded_refund_generator();
    const std::string refund_password = generate_refund_digits(generator);
    if (!db_execute(conn, refund_password_statement(conn, login_state().provider_name, refund_password))) {
        ui::show_message(gbk("发生错误，请再试一次"));
        return;
    }
    // From here the old refund password is gone; the file is the user's only copy of the new one.
    const std::string chosen = show_save_dialog(&window, {}, gbk("选择保存目录"), gbk("退款密码(*.txt)"));
    if (!chosen.empty()) {
        if (!file_write_all(refund_file_path(chosen), refund_file_text(refund_password))) {
            // Claiming success here would leave the user without the password; another press makes
            // and stores a fresh one.
            ui::show_message(gbk("写出失败，请再次点击获取密码！"));
            return;
        }
        ui::show_message(gbk("写出成功！"));
    }
    window.close();
}

// RefundPasswordWindow created: the window's own connection, used by its button.
void init_refund_password_window(DbConnection& conn) {
    conn = open_database();
}

// RefundPasswordWindow destroyed: its connection closes with it.
void close_refund_password_window(DbConnection& conn) {
    db_close(conn);
}

} // namespace

ui::Window* create_refund_password_window() {
    ui::Window* window = ui::Window::load("RefundPasswordWindow");
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    auto conn = std::make_shared<DbConnection>();
    window->on_clicked("按钮1", [window, conn] { generate_refund_password(*window, *conn); });
    window->on_destroyed([conn] { close_refund_password_window(*conn); });
    window->on_created([conn] { init_refund_password_window(*conn); });
    window->run_created();
    return window;
}

void open_refund_password_window() {
    if (ui::Window* window = create_refund_password_window()) {
        window->open_modal();
    }
}

} // namespace pc
