#include "reporting/bills_page.h"

#include "core/account_rights.h"
#include "core/dialogs.h"
#include "core/gbk_text.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "reporting/bills.h"
#include "runtime/list_view.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

namespace pc {
namespace {

constexpr const char* export_button = "账单导出按钮";

std::string unix_bound(const ui::Window& main, const char* box) {
    return to_unix_time_text(to_time(main.text(box)), true, true);
}

// The merchant chosen in 组合框1: its name as stored and the shop id its entry carries (the entries
// are the account's own merchants, so the id is the account's). Nothing chosen gives empty texts,
// which list no orders.
struct ChosenMerchant {
    std::string shopname;
    std::string shopid;
};

ChosenMerchant chosen_merchant(const ui::Window& main) {
    const int index = main.combo_index("组合框1");
    return {main.combo_item("组合框1", index), main.combo_key("组合框1", index)};
}

PayClassChoice chosen_class(const ui::Window& main) {
    const bool selected[6] = {main.is_checked("单选框1"), main.is_checked("单选框2"),
                              main.is_checked("单选框3"), main.is_checked("单选框4"),
                              main.is_checked("单选框5"), main.is_checked("单选框6")};
    return pay_class_choice(selected);
}

// Puts the rows into the list and offers their export. Rows that could not be read leave the list
// empty, as for no rows, but the user is told why and no export is offered.
void show_rows(ui::Window& main, const char* list, const DbConnection& conn, std::optional<PackedRows> rows) {
    if (!rows) {
        main.list_clear(list);
        main.set_enabled(export_button, false);
        show_db_failure(conn);
        return;
    }
    ui::set_list_rows(main, list, std::move(*rows));
    main.set_enabled(export_button, true);
}

} // namespace

void show_bills_page(ui::Window& main) {
    if (!may_open_page(login_state(), ConsolePage::bills)) {
        return;
    }
    main.set_visible("选择夹", true);
    main.tab_select("选择夹", 1);
}

void query_bills(ui::Window& main) {
    if (!may_open_page(login_state(), ConsolePage::bills)) {
        return;
    }
    DbConnection conn = open_database();
    const std::string start = unix_bound(main, "开始时间框");
    const std::string end = unix_bound(main, "结束时间框");
    db_execute(conn, "set names GBK");
    const int sub_list = main.tab_current("高级选择夹1");
    if (sub_list == 0 || sub_list == 1) {
        const BillsSubList list = sub_list == 0 ? BillsSubList::paid : BillsSubList::failed;
        const ChosenMerchant merchant = chosen_merchant(main);
        std::optional<std::string> statement = build_bills_statement(conn, list, chosen_class(main), start,
                                                                     end, merchant.shopname, merchant.shopid);
        if (!statement) {
            ui::show_message(gbk("请选择查询类型！"));
            db_close(conn);
            return;
        }
        // No merchant to choose: no rows, rather than those filed under the empty shop id, which belong
        // to no merchant of the account.
        show_rows(main, sub_list == 0 ? "超级列表框1" : "超级列表框6", conn,
                  merchant.shopid.empty() ? std::optional<PackedRows>(PackedRows{})
                                          : payment_list_rows(conn, *statement, current_fee_rates()));
    } else if (sub_list == 2) {
        const std::string shopid = chosen_merchant(main).shopid;
        const std::string statement =
            build_refund_statement(conn, main.text("开始时间框"), main.text("结束时间框"), shopid);
        show_rows(main, "超级列表框7", conn,
                  shopid.empty() ? std::optional<PackedRows>(PackedRows{})
                                 : refund_list_rows(conn, statement, current_fee_rates()));
    }
    db_close(conn);
}

void bind_bills_page(ui::Window& main) {
    ui::Window* window = &main;
    window->on_clicked("按钮19", [window] { query_bills(*window); });
}

} // namespace pc
