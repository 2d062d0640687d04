/*
 * Turns the rights checks of account_rights into refusals the user is told about: each function
 * shows at most one message and returns whether the action may go on. may_act_or_told runs the
 * login's flags, a reconnect and the live standing in that order, and stops at the first refusal.
 */
#include "console/rights_ui.h"

#include "console/dialogs.h"
#include "core/settings.h"
#include "runtime/message_box.h"

namespace pc {

bool allowed_or_told(bool allowed) {
    if (!allowed) {
        ui::show_message(no_right_text());
    }
    return allowed;
}

bool may_now_or_told(const DbConnection& conn, ConsolePage page) {
    switch (account_standing(conn, login_state(), page)) {
    case AccountStanding::allowed:
        return true;
    case AccountStanding::no_right:
        ui::show_message(no_right_text());
        break;
    case AccountStanding::changed:
        ui::show_message(rights_changed_text());
        break;
    case AccountStanding::replaced:
        ui::show_message(account_replaced_text());
        break;
    case AccountStanding::name_shared:
        ui::show_message(provider_name_shared_now_text());
        break;
    case AccountStanding::failed:
        show_db_failure(conn);
        break;
    }
    // Every standing except allowed reaches this point after showing its one message.
    return false;
}

bool merchant_own_or_told(const DbConnection& conn, const std::string& shopid) {
    const std::optional<bool> owned = merchant_owned(conn, login_state(), shopid);
    if (!owned) {
        show_db_failure(conn);
    } else if (!*owned) {
        ui::show_message(merchant_not_own_text());
    }
    // A failed lookup is shown as a database failure and counts as not owned.
    return owned.value_or(false);
}

bool may_act_or_told(DbConnection& conn, ConsolePage page) {
    if (!allowed_or_told(may_open_page(login_state(), page))) {
        return false;
    }
    if (!reopen_database_if_dropped(conn)) {
        show_db_failure(conn);
        return false;
    }
    return may_now_or_told(conn, page);
}

bool may_act_or_told(ConsolePage page) {
    // A default-constructed connection, which the overload opens through
    // reopen_database_if_dropped as one that never opened.
    DbConnection conn;
    return may_act_or_told(conn, page);
}

} // namespace pc
