#include "reporting/bills_page.h"

#include "core/gbk_text.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "reporting/bills.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

namespace pc {
namespace {

std::string unix_bound(const ui::Window& main, const char* box) {
    return to_unix_time_text(to_time(main.text(box)), true, true);
}

PayClassChoice chosen_class(const ui::Window& main) {
    const bool selected[6] = {main.is_checked("单选框1"), main.is_checked("单选框2"),
                              main.is_checked("单选框3"), main.is_checked("单选框4"),
                              main.is_checked("单选框5"), main.is_checked("单选框6")};
    return pay_class_choice(selected);
}

void query_bills(ui::Window& main) {
    DbConnection conn = open_database();
    const std::string start = unix_bound(main, "开始时间框");
    const std::string end = unix_bound(main, "结束时间框");
    db_execute(conn, "set names GBK");
    const int sub_list = main.tab_current("高级选择夹1");
    if (sub_list == 0 || sub_list == 1) {
        const BillsSubList list = sub_list == 0 ? BillsSubList::paid : BillsSubList::failed;
        std::optional<std::string> statement =
            build_bills_statement(conn, list, chosen_class(main), start, end, main.text("组合框1"));
        if (!statement) {
            ui::show_message(gbk("请选择查询类型！"));
            db_close(conn);
            return;
        }
        main.list_set_rows(sub_list == 0 ? "超级列表框1" : "超级列表框6",
                           payment_list_rows(conn, *statement, current_fee_rates()));
        main.set_enabled("账单导出按钮", true);
    } else if (sub_list == 2) {
        const std::string shopid = shopid_for_shopname(conn, main.text("组合框1"));
        const std::string statement =
            build_refund_statement(conn, main.text("开始时间框"), main.text("结束时间框"), shopid);
        main.list_set_rows("超级列表框7", refund_list_rows(conn, statement, current_fee_rates()));
        main.set_enabled("账单导出按钮", true);
    }
    db_close(conn);
}

} // namespace

void bind_bills_page(ui::Window& main) {
    ui::Window* window = &main;
    window->on_clicked("按钮19", [window] { query_bills(*window); });
}

} // namespace pc
