/*
 * Builds the staff statements and runs the staff-number lookup and the insert. The insert takes
 * its values from a select on the account's member row. Because of that, the matched-row count
 * afterwards tells whether the shop id still belonged to the account. Only the lower-case MD5
 * digest of the password goes into a statement.
 */
#include "admin/staff.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/text_ops.h"

namespace pc {

std::string staff_number_statement(const DbConnection& conn, const std::string& shopid,
                                   const std::string& workid) {
    return "select workid from zqv_shop_sub_member where shopid = '" + db_escape(conn, shopid) +
           "' and workid = '" + db_escape(conn, workid) + "'";
}

std::string staff_insert_statement(const DbConnection& conn, const LoginState& state, const StaffRow& e) {
    const std::string id = db_escape(conn, e.shopid);
    return "insert into zqv_shop_sub_member (passwd,name,shopid,shopname,workid) select '" +
           staff_password_digest(e.password) + "','" + db_escape(conn, e.name) + "','" + id + "','" +
           db_escape(conn, e.shopname) + "','" + db_escape(conn, e.workid) +
           "' from zqv_shop_member where shopid = '" + id + "' and " + role_filter_exact(conn, state);
}

// Each box is tested only for being empty; the first empty one in the window's order gives the
// message.
std::optional<std::string> first_missing_staff_field(const StaffRow& entry) {
    if (entry.workid.empty()) {
        return gbk("员工编号不能为空！");
    }
    if (entry.name.empty()) {
        return gbk("员工姓名不能为空！");
    }
    if (entry.password.empty()) {
        return gbk("登录密码不能为空！");
    }
    return std::nullopt;
}

std::string staff_password_digest(const std::string& password) {
    // Lowered whatever case md5_hex returns, so equal passwords always give the same 32
    // characters.
    return text_lower(md5_hex(password));
}

std::string staff_credentials_text(const std::string& workid, const std::string& name,
                                   const std::string& password) {
    // The lines are separated by CRLF, and the password is shown as typed, not as its digest.
    return gbk("新增成功！") + "\r\n" + gbk("员工编号：") + workid + "\r\n" + gbk("员工姓名：") + name +
           "\r\n" + gbk("员工密码：") + password;
}

std::optional<bool> staff_number_taken(const DbConnection& conn, const std::string& shopid,
                                       const std::string& workid) {
    RecordSet rs = db_query(conn, staff_number_statement(conn, shopid, workid));
    if (!rs) {
        return std::nullopt;
    }
    // Any row at all means taken; a lookup that fails is kept apart as none, not false.
    const bool taken = db_row_count(rs) > 0;
    return taken;
}

StaffInsert insert_staff(const DbConnection& conn, const LoginState& state, const StaffRow& entry) {
    if (!db_execute(conn, staff_insert_statement(conn, state, entry))) {
        return StaffInsert::failed;
    }
    // A statement that ran but inserted nothing means the select found no member row for this shop
    // id under the account's filter. For example, a merchant moved to another provider gives 0
    // rows and not_own.
    return db_matched_rows(conn) > 0 ? StaffInsert::added : StaffInsert::not_own;
}

} // namespace pc
