/*
 * Fetches the served version text, compares it with the login window's stamp, and on a difference
 * offers the download page, ending the program when accepted.
 */
#include "core/gbk_text.h"
#include "core/program_exit.h"
#include "core/settings.h"
#include "form/LoginWindow.h"
#include "net/version_announcement.h"
#include "net/version_check.h"
#include "runtime/message_box.h"
#include "runtime/shell.h"
#include "runtime/window.h"

namespace pc {

void check_version(ui::Window& login) {
    const std::string version_text = fetch_version_text(app_settings().version_url);
    const std::string build_stamp = login.text(form::LoginWindow::版本号标签);
    // A failed fetch gives an empty body, which differs from any non-empty stamp, so an
    // unreachable host also brings up the offer.
    if (!version_differs(version_text, build_stamp)) {
        return;
    }
    if (ui::show_message(gbk("版本不一致，是否重新下载？"), ui::MessageButtons::yes_no) == ui::answer_yes) {
        ui::open_url(app_settings().download_page_url);
        end_program();
    }
}

} // namespace pc
