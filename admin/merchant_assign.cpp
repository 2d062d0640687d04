#include "admin/merchant_assign.h"

#include "core/text_number.h"

namespace pc {

std::string& assign_sub_user() {
    static std::string sub_user;
    return sub_user;
}

std::string assign_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::optional<std::string>& fragment) {
    std::string condition = "cj_name='" + db_escape(conn, provider_name) + "'";
    if (fragment) {
        condition = "cj_name='" + db_escape(conn, provider_name) + "' and shopname like '%" +
                    db_escape(conn, *fragment) + "%'";
    }
    return select_statement("zqv_shop_member", "*", condition, "cj_name DESC");
}

std::string assign_merchant_update_statement(const DbConnection& conn, const std::string& provider_name,
                                             const std::string& sub_user, const std::string& shopid) {
    return "UPDATE zqv_shop_member SET sub_admin = '" + db_escape(conn, sub_user) + "' WHERE shopid = '" +
           db_escape(conn, shopid) + "' AND cj_name = '" + db_escape(conn, provider_name) + "'";
}

std::string release_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                       const std::string& shopid) {
    return "UPDATE zqv_shop_member SET sub_admin = '' WHERE shopid = '" + db_escape(conn, shopid) +
           "' AND cj_name = '" + db_escape(conn, provider_name) + "'";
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
    for (std::int64_t i = 1; i <= count; ++i) {
        std::string shopid;
        std::string shopname;
        std::string user;
        std::string sub_admin;
        db_read_field(rs, "shopid", shopid);
        db_read_field(rs, "shopname", shopname);
        db_read_field(rs, "user", user);
        db_read_field(rs, "sub_admin", sub_admin);
        rows.push_back({{int_to_text(i), shopid, shopname, user}, sub_admin == sub_user});
        db_next_row(rs);
    }
    return rows;
}

bool set_merchant_assignment(const DbConnection& conn, const std::string& provider_name,
                             const std::string& shopid, bool assigned, const std::string& sub_user) {
    return db_execute(conn, assigned ? assign_merchant_update_statement(conn, provider_name, sub_user, shopid)
                                     : release_merchant_statement(conn, provider_name, shopid));
}

} // namespace pc
