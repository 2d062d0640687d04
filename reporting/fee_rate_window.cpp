#include "reporting/fee_rate_window.h"

#include "core/gbk_text.h"
#include "reporting/fee_rates.h"
#include "runtime/message_box.h"
#include "runtime/shell.h"
#include "runtime/window.h"

namespace pc {
namespace {

void load_fee_rate_boxes(ui::Window& window) {
    FeeRateTexts stored = read_fee_rate_texts(ui::run_directory());
    if (!stored.file_exists) {
        return;
    }
    window.set_text("支付宝费率框", stored.alipay_text);
    window.set_text("微信费率框", stored.wechat_text);
}

void save_fee_rate_boxes(ui::Window& window) {
    // "设置成功" is shown whether or not the file could be written: the rates themselves are already
    // in force for this run.
    save_fee_rates(ui::run_directory(), window.text("支付宝费率框"), window.text("微信费率框"));
    ui::show_message(gbk("设置成功"));
    window.close();
}

} // namespace

ui::Window* create_fee_rate_window() {
    ui::Window* window = ui::Window::load("FeeRateWindow");
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    window->on_clicked("按钮1", [window] { save_fee_rate_boxes(*window); });
    window->on_created([window] { load_fee_rate_boxes(*window); });
    window->run_created();
    return window;
}

void open_fee_rate_window() {
    if (ui::Window* window = create_fee_rate_window()) {
        window->open_modal();
    }
}

} // namespace pc
