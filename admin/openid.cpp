#include "admin/openid.h"

namespace pc {
namespace {

constexpr const char* tools_table = "zqv_shop_tools";

std::string shop_condition(const DbConnection& conn, const std::string& shopid) {
    return "shopid = '" + db_escape(conn, shopid) + "'";
}

std::string openid_assignment(const DbConnection& conn, int mode, const std::string& openid) {
    return openid_column(mode) + "='" + db_escape(conn, openid) + "'";
}

} // namespace

int& openid_mode() {
    static int mode = 0;
    return mode;
}

std::string& openid_shopid() {
    static std::string shopid;
    return shopid;
}

std::string openid_column(int mode) {
    return mode == 0 ? "openid" : "push_openid";
}

std::string current_openid_statement(const DbConnection& conn, int mode, const std::string& shopid) {
    return select_statement(tools_table, openid_column(mode), shop_condition(conn, shopid), "openid ASC");
}

std::string store_openid_statement(const DbConnection& conn, int mode, const std::string& shopid,
                                   const std::string& openid) {
    return update_statement(tools_table, openid_assignment(conn, mode, openid), shop_condition(conn, shopid));
}

std::string load_openid(const DbConnection& conn, int mode, const std::string& shopid) {
    RecordSet rs =
        db_select(conn, tools_table, openid_column(mode), shop_condition(conn, shopid), "openid ASC");
    std::string openid;
    if (db_row_count(rs) > 0) {
        db_read_field(rs, openid_column(mode), openid);
    }
    db_free_result(rs);
    return openid;
}

bool store_openid(const DbConnection& conn, int mode, const std::string& shopid, const std::string& openid) {
    return conn &&
           db_update(conn, tools_table, openid_assignment(conn, mode, openid), shop_condition(conn, shopid));
}

} // namespace pc
