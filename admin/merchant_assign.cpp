/*
 * Builds and runs the statements that list a provider's merchants and write or clear their
 * sub_admin for one sub-account, then names the outcome for the user. assign_rows fills the list,
 * marking each row whose sub_admin equals the current sub-account. set_merchant_assignment runs
 * one guarded update; when that update matched no row, a follow-up lookup tells which condition
 * failed. assignment_refusal_text turns that outcome into the GBK message. The sub-account name is
 * one process-wide string that both the window and these calls read.
 */
#include "admin/merchant_assign.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/text_number.h"

namespace pc {

// A function-local static, so it is empty until a caller assigns it through the returned
// reference, and it keeps its value across window openings.
std::string& assign_sub_user() {
    static std::string sub_user;
    return sub_user;
}

std::string assign_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::optional<std::string>& fragment) {
    std::string condition = "cj_name='" + db_escape(conn, provider_name) + "'";
    // With a fragment the name filter gains a substring LIKE match; without one every merchant of
    // the provider is listed.
    if (fragment) {
        condition = "cj_name='" + db_escape(conn, provider_name) + "' and shopname like '%" +
                    db_escape(conn, *fragment) + "%'";
    }
    return select_statement("zqv_shop_member", "*", condition, "cj_name DESC");
}

std::string sub_account_exists_statement(const DbConnection& conn, const std::string& provider_name,
                                         const std::string& sub_user) {
    // Only sub_user is selected, so a row count above zero is the whole answer callers use.
    return "SELECT sub_user FROM zqv_shop_sub_admin WHERE " + exact_condition(conn, "sub_user", sub_user) +
           " AND " + exact_condition(conn, "cj_name", provider_name);
}

std::string assign_merchant_update_statement(const DbConnection& conn, const std::string& provider_name,
                                             const std::string& sub_user, const std::string& shopid) {
    // The EXISTS subquery puts the sub-account check into the same statement as the write, so a
    // sub-account deleted elsewhere makes the update match no row instead of writing.
    return "UPDATE zqv_shop_member SET sub_admin = '" + db_escape(conn, sub_user) + "' WHERE shopid = '" +
           db_escape(conn, shopid) + "' AND " + exact_condition(conn, "cj_name", provider_name) +
           " AND EXISTS (" + sub_account_exists_statement(conn, provider_name, sub_user) + ")";
}

std::string release_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                       const std::string& sub_user, const std::string& shopid) {
    // The sub_admin condition makes a release match nothing once another sub-account holds the
    // merchant, which set_merchant_assignment then reports.
    return "UPDATE zqv_shop_member SET sub_admin = '' WHERE shopid = '" + db_escape(conn, shopid) + "' AND " +
           exact_condition(conn, "cj_name", provider_name) + " AND " +
           exact_condition(conn, "sub_admin", sub_user);
}

std::optional<std::vector<AssignRow>> assign_rows(const DbConnection& conn, const std::string& provider_name,
                                                  const std::optional<std::string>& fragment,
                                                  const std::string& sub_user) {
    std::vector<AssignRow> rows;
    RecordSet rs = db_query(conn, assign_merchant_statement(conn, provider_name, fragment));
    if (!rs) {
        return std::nullopt;
    }
    const std::int64_t count = db_row_count(rs);
    // The counter starts at 1 because it becomes the running-number cell; for example, the third
    // row read shows "3".
    for (std::int64_t i = 1; i <= count; ++i) {
        std::string shopid;
        std::string shopname;
        std::string user;
        std::string sub_admin;
        db_read_field(rs, "shopid", shopid);
        db_read_field(rs, "shopname", shopname);
        db_read_field(rs, "user", user);
        db_read_field(rs, "sub_admin", sub_admin);
        // The check state compares sub_admin with the window's sub-account byte for byte, so a
        // merchant held by any other sub-account shows unchecked.
        rows.push_back({{int_to_text(i), shopid, shopname, user}, sub_admin == sub_user});
        db_next_row(rs);
    }
    return rows;
}

AssignmentWrite set_merchant_assignment(const DbConnection& conn, const std::string& provider_name,
                                        const std::string& shopid, bool assigned,
                                        const std::string& sub_user) {
    if (!db_execute(conn, assigned ? assign_merchant_update_statement(conn, provider_name, sub_user, shopid)
                                   : release_merchant_statement(conn, provider_name, sub_user, shopid))) {
        return AssignmentWrite::failed;
    }
    // Any matched row counts as written; zero matched rows leads to the diagnosis below.
    if (db_matched_rows(conn) > 0) {
        return AssignmentWrite::written;
    }
    // Nothing matched: the user is told which of the rows is no longer as the window showed it, the
    // provider's name compared as the write compared it (a merchant gone to a provider named like it
    // but for letter case or trailing blanks is gone, not held by another sub-account).
    if (!assigned) {
        RecordSet rs =
            db_query(conn, "SELECT shopid FROM zqv_shop_member WHERE shopid = '" + db_escape(conn, shopid) +
                               "' AND " + exact_condition(conn, "cj_name", provider_name));
        if (!rs) {
            return AssignmentWrite::failed;
        }
        return db_row_count(rs) > 0 ? AssignmentWrite::held_elsewhere : AssignmentWrite::merchant_gone;
    }
    // For an assignment, a sub-account that still exists means the merchant side of the condition
    // failed; a missing one means the EXISTS guard did.
    RecordSet rs = db_query(conn, sub_account_exists_statement(conn, provider_name, sub_user));
    if (!rs) {
        return AssignmentWrite::failed;
    }
    return db_row_count(rs) > 0 ? AssignmentWrite::merchant_gone : AssignmentWrite::sub_account_gone;
}

std::string assignment_refusal_text(AssignmentWrite outcome, bool assigned) {
    switch (outcome) {
    case AssignmentWrite::sub_account_gone:
        return gbk("此子账户已被删除，未划分商户，请关闭窗口并刷新账户列表！");
    case AssignmentWrite::merchant_gone:
        return merchant_not_own_text();
    case AssignmentWrite::held_elsewhere:
        return gbk(
            "此商户已不再划分给此子账户（可能已在别处划分给其他子账户或已取消），未作更改，请刷新列表！");
    case AssignmentWrite::written:
    case AssignmentWrite::failed:
        break;
    }
    // Both written and failed reach here, giving the retry text chosen by whether the box was
    // being checked or cleared.
    return assigned ? gbk("增加失败请重试！") : gbk("取消失败请重试！");
}

} // namespace pc
