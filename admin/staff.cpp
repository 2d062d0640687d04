#include "admin/staff.h"

#include "core/gbk_text.h"
#include "core/text_ops.h"

namespace pc {

std::string staff_list_statement(const DbConnection& conn, const std::string& shopid) {
    return "select * from zqv_shop_sub_member where shopid = '" + db_escape(conn, shopid) + "'";
}

std::string staff_assignments(const DbConnection& conn, const StaffRow& e) {
    return "passwd='" + staff_password_digest(e.password) + "',name='" + db_escape(conn, e.name) +
           "',shopid='" + db_escape(conn, e.shopid) + "',shopname='" + db_escape(conn, e.shopname) +
           "',workid='" + db_escape(conn, e.workid) + "'";
}

bool staff_number_taken(const std::vector<std::string>& workids, const std::string& workid) {
    for (const std::string& w : workids) {
        if (w == workid) {
            return true;
        }
    }
    return false;
}

std::string staff_password_digest(const std::string& password) {
    return text_lower(md5_hex(password));
}

std::string staff_credentials_text(const std::string& workid, const std::string& name,
                                   const std::string& password) {
    return gbk("新增成功！") + "\r\n" + gbk("员工编号：") + workid + "\r\n" + gbk("员工姓名：") + name +
           "\r\n" + gbk("员工密码：") + password;
}

std::optional<std::vector<std::string>> staff_numbers(const DbConnection& conn, const std::string& shopid) {
    RecordSet rs = db_query(conn, staff_list_statement(conn, shopid));
    if (!rs) {
        return std::nullopt;
    }
    std::vector<std::string> numbers;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        std::string workid;
        db_read_field(rs, "workid", workid);
        numbers.push_back(workid);
        db_next_row(rs);
    }
    db_free_result(rs);
    return numbers;
}

bool insert_staff(const DbConnection& conn, const StaffRow& entry) {
    return db_insert(conn, "zqv_shop_sub_member", staff_assignments(conn, entry));
}

} // namespace pc
