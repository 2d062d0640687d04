#include "console/refund_password_window.h"

#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/login_state.h"
#include "core/own_account.h"
#include "core/record_file.h"
#include "core/refund_password.h"
#include "core/settings.h"
#include "form/RefundPasswordWindow.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <memory>

namespace pc {
namespace {

void generate_refund_password(ui::Window& window, DbConnection& conn) {
    // The refund password is the provider's: a sub-account that reached this window changes nothing.
    // Asked before the file is chosen, so the user never picks a file for a password that cannot be
    // stored.
    if (!may_act_or_told(conn, ConsolePage::permissions)) {
        return;
    }
    // The file is the user's only copy of the new password, so it comes first: nothing is stored
    // unless it has been written, and nothing is left written unless it has been stored.
    const std::string chosen = show_save_dialog(&window, {}, gbk("选择保存目录"), gbk("退款密码(*.txt)"));
    if (chosen.empty()) {
        ui::show_message(gbk("未保存文件，退款密码没有更改。"));
        window.close();
        return;
    }
    std::mt19937 generator = seeded_refund_generator();
    const std::string refund_password = generate_refund_digits(generator);
    const std::string file_text = refund_file_text(refund_password);
    RecordFile file;
    if (!file.open_replacing(refund_file_path(chosen), ReplacingAccess::owner_only)) {
        ui::show_message(refund_file_failure_text(file.fault()));
        return;
    }
    file.append(file_text.data(), file_text.size());
    // The row stays locked while the file takes its place: a file that cannot be put there rolls the
    // change back. Leaving the scope with the file still open removes its temporary copy.
    if (!db_begin(conn) ||
        !db_execute(conn, refund_password_statement(conn, login_state().provider_name, refund_password))) {
        db_rollback(conn);
        ui::show_message(gbk("发生错误，请再试一次"));
        return;
    }
    if (db_matched_rows(conn) == 0) {
        // The provider's rows went while the file was chosen: nothing stored, so no file is left.
        db_rollback(conn);
        ui::show_message(rights_changed_text());
        return;
    }
    if (!file.close(true)) {
        db_rollback(conn);
        ui::show_message(refund_file_failure_text(file.fault()));
        return;
    }
    if (!db_commit(conn)) {
        // The file holds a password the server may not have kept; another press replaces both.
        db_rollback(conn);
        ui::show_message(gbk("发生错误，请再试一次"));
        return;
    }
    ui::show_message(gbk("写出成功！"));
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
    ui::Window* window = ui::Window::load(form::RefundPasswordWindow::RefundPasswordWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    auto conn = std::make_shared<DbConnection>();
    window->on_clicked(form::RefundPasswordWindow::按钮1,
                       [window, conn] { generate_refund_password(*window, *conn); });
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
