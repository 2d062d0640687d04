#include "reporting/fee_rate_window.h"

#include "core/gbk_text.h"
#include "form/FeeRateWindow.h"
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
    window.set_text(form::FeeRateWindow::支付宝费率框, stored.alipay_text);
    window.set_text(form::FeeRateWindow::微信费率框, stored.wechat_text);
}

} // namespace

void save_fee_rates(ui::Window& window) {
    const std::string alipay = window.text(form::FeeRateWindow::支付宝费率框);
    const std::string wechat = window.text(form::FeeRateWindow::微信费率框);
    const FeeRateFault alipay_fault = fee_rate_fault(alipay);
    const FeeRateFault wechat_fault = fee_rate_fault(wechat);
    if (alipay_fault != FeeRateFault::none || wechat_fault != FeeRateFault::none) {
        // The window stays open on the first box to mend; nothing is stored.
        ui::show_message(fee_rate_refusal(alipay_fault, wechat_fault), ui::MessageButtons::ok,
                         ui::MessageIcon::warning);
        window.set_focus(alipay_fault != FeeRateFault::none ? form::FeeRateWindow::支付宝费率框
                                                            : form::FeeRateWindow::微信费率框);
        return;
    }
    // The rates are in force for this run either way; a file that could not be written is said, since
    // the next start would read the old rates again.
    if (store_fee_rates(ui::run_directory(), alipay, wechat) == FeeRateSave::not_written) {
        ui::show_message(gbk("费率已在本次运行中生效，但写入 sxf.ini 失败，下次启动将恢复原费率，"
                             "请检查程序文件夹是否可写！"),
                         ui::MessageButtons::ok, ui::MessageIcon::warning);
    } else {
        ui::show_message(gbk("设置成功"));
    }
    window.close();
}

ui::Window* create_fee_rate_window() {
    ui::Window* window = ui::Window::load(form::FeeRateWindow::FeeRateWindow);
    if (window == nullptr) {
        return nullptr;
    }
    window->centre_on_screen();
    window->on_clicked(form::FeeRateWindow::按钮1, [window] { save_fee_rates(*window); });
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
