#include "reporting/bills_page.h"

#include "console/console_page_ui.h"
#include "console/date_box.h"
#include "console/date_picker_popup.h"
#include "console/dialogs.h"
#include "console/rights_ui.h"
#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "form/BillsPage.h"
#include "reporting/bills.h"
#include "runtime/list_view.h"
#include "runtime/message_box.h"
#include "runtime/page_run.h"
#include "runtime/ui_thread.h"
#include "runtime/window.h"

#include <memory>

namespace pc {
namespace {

constexpr const char* query_button = form::BillsPage::按钮19;
constexpr const char* export_button = form::BillsPage::账单导出按钮;

// One query at a time; both buttons wait for its end: no export of a list that is being replaced.
ui::PageRun page_run({query_button, export_button});

// The merchant chosen in 组合框1: its name as stored and the shop id its entry carries (the entries
// are the account's own merchants, so the id is the account's). Nothing chosen gives empty texts,
// which list no orders.
struct ChosenMerchant {
    std::string shopname;
    std::string shopid;
};

ChosenMerchant chosen_merchant(const ui::Window& main) {
    const int index = main.combo_index(form::BillsPage::组合框1);
    return {main.combo_item(form::BillsPage::组合框1, index),
            main.combo_key(form::BillsPage::组合框1, index)};
}

PayClassChoice chosen_class(const ui::Window& main) {
    const bool selected[6] = {
        main.is_checked(form::BillsPage::单选框1), main.is_checked(form::BillsPage::单选框2),
        main.is_checked(form::BillsPage::单选框3), main.is_checked(form::BillsPage::单选框4),
        main.is_checked(form::BillsPage::单选框5), main.is_checked(form::BillsPage::单选框6)};
    return pay_class_choice(selected);
}

// Everything a query works with, read from the page and the process-wide records when 查询 is
// pressed: the worker reads no control and no record that the user-interface thread owns.
struct BillsQuery {
    int sub_list = 0;
    PayClassChoice choice = PayClassChoice::none;
    std::string start_unix;
    std::string end_unix;
    std::string start_box;
    std::string end_box;
    ChosenMerchant merchant;
    LoginState account; // the account's role, without its connection
    FeeRates rates;
    DbParams database;
};

BillsSubList payment_list_of(int sub_list) {
    return sub_list == 0 ? BillsSubList::paid : BillsSubList::failed;
}

const char* list_of(int sub_list) {
    switch (sub_list) {
    case 0:
        return form::BillsPage::超级列表框1;
    case 1:
        return form::BillsPage::超级列表框6;
    default:
        break;
    }
    return form::BillsPage::超级列表框7;
}

// Empties the list before its new rows are read, so the old rows are gone before the new ones take
// their place.
void release_list(const ui::WindowRef& page, const BillsQuery& query) {
    page.call([list = list_of(query.sub_list)](ui::Window& main) { main.list_clear(list); });
}

// Puts the rows into the list and offers their export. Rows that could not be read leave the list
// empty, as for no rows, but the user is told why and no export is offered.
ui::PageRun::End show_rows(const BillsQuery& query, std::optional<PackedRows> rows, std::string failure) {
    return [list = list_of(query.sub_list), rows = std::move(rows),
            failure = std::move(failure)](ui::Window& main) mutable {
        if (!rows) {
            main.list_clear(list);
            main.set_enabled(export_button, false);
            show_db_failure(failure);
            return;
        }
        ui::set_list_rows(main, list, std::move(*rows));
    };
}

// The query on the worker's own connection: the statements and the rows as the page's handler ran
// them, with every read and write of the page handed to the user-interface thread; what it leaves on
// the page goes over in the run's last hand-over.
ui::PageRun::End run_bills_query(const ui::WindowRef& page, const BillsQuery& query) {
    DbConnection conn = open_database(query.database);
    db_execute(conn, "set names GBK");
    const std::string& shopid = query.merchant.shopid;
    // What the user is told when the rows cannot be read (the server's words, or a missing column).
    std::string failure;
    std::optional<PackedRows> rows;
    release_list(page, query);
    // No merchant to choose: no rows, rather than those filed under the empty shop id, which belong to
    // no merchant of the account.
    // The entry was read earlier: its merchant must still be the account's before its rows are read.
    const std::optional<bool> owned =
        shopid.empty() ? std::optional<bool>(true) : bills_merchant_still_owned(conn, query.account, shopid);
    if (!owned || !*owned) {
        failure = owned ? merchant_not_own_text() : db_failure_text(conn);
    } else if (shopid.empty()) {
        rows = PackedRows{};
    } else if (!db_lift_statement_bound(conn)) {
        // The list is read whole, however many rows the merchant has and however long they take.
        failure = db_failure_text(conn);
    } else if (query.sub_list == 2) {
        const std::string statement = build_refund_statement(conn, query.start_box, query.end_box, shopid);
        rows = refund_list_rows(conn, statement, query.rates, failure);
    } else {
        // query_bills starts a run only for a choice that has a statement.
        const std::string statement =
            build_bills_statement(conn, payment_list_of(query.sub_list), query.choice, query.start_unix,
                                  query.end_unix, query.merchant.shopname, shopid)
                .value();
        rows = payment_list_rows(conn, statement, query.rates, failure);
    }
    // The last hand-over waits for the user-interface thread (and a message box there): the worker's
    // connection closes first.
    db_close(conn);
    return show_rows(query, std::move(rows), std::move(failure));
}

} // namespace

void show_bills_page(ui::Window& main) {
    if (!open_console_page(ConsolePage::bills)) {
        return;
    }
    main.set_visible(console_pages, true);
    select_console_page(main, ConsolePage::bills);
}

void query_bills(ui::Window& main) {
    if (!may_open_page(login_state(), ConsolePage::bills)) {
        return;
    }
    const int sub_list = main.tab_current(form::BillsPage::高级选择夹1);
    const PayClassChoice choice = chosen_class(main);
    if (page_run.running() || sub_list < 0 || sub_list > 2) {
        return;
    }
    // Decided here, before any run: the paid and failed lists need a class their statement has.
    if (sub_list < 2 && !bills_choice_has_statement(payment_list_of(sub_list), choice)) {
        ui::show_message(gbk("请选择查询类型！"));
        return;
    }
    if (!may_act_or_told(ConsolePage::bills)) {
        return;
    }
    auto query = std::make_shared<BillsQuery>();
    query->sub_list = sub_list;
    query->choice = choice;
    query->start_unix = unix_bound(main, form::BillsPage::开始时间框);
    query->end_unix = unix_bound(main, form::BillsPage::结束时间框);
    query->start_box = main.text(form::BillsPage::开始时间框);
    query->end_box = main.text(form::BillsPage::结束时间框);
    query->merchant = chosen_merchant(main);
    query->account = account_copy(login_state());
    query->rates = current_fee_rates();
    query->database = app_settings().database;
    page_run.start(main, [query](const ui::WindowRef& page) { return run_bills_query(page, *query); });
}

bool bills_query_running() {
    return page_run.running();
}

void bind_bills_page(ui::Window& main) {
    ui::Window* window = &main;
    window->on_clicked(query_button, [window] { query_bills(*window); });
    bind_date_boxes(main, {form::BillsPage::开始时间框, form::BillsPage::结束时间框});
}

} // namespace pc
