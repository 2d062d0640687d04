#include "core/own_account.h"

#include "core/gbk_text.h"
#include "core/text_ops.h"

namespace pc {

std::string password_check_statement(const DbConnection& conn, const std::string& provider_name,
                                     const std::string& old_password) {
    return "SELECT * FROM zqv_admin_member WHERE name = '" + db_escape(conn, provider_name) +
           "' AND passwd = '" + md5_hex(text_trim(old_password)) + "'";
}

std::string password_update_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::string& new_password) {
    return "UPDATE zqv_admin_member SET passwd = '" + md5_hex(text_trim(new_password)) + "' WHERE name = '" +
           db_escape(conn, provider_name) + "'";
}

std::string refund_password_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::string& refund_password) {
    return "UPDATE zqv_admin_member SET re_passwd = '" + db_escape(conn, refund_password) +
           "' WHERE name = '" + db_escape(conn, provider_name) + "'";
}

std::optional<std::string> stored_password_digest(const DbConnection& conn, const std::string& provider_name,
                                                  const std::string& old_password) {
    RecordSet rs = db_query(conn, password_check_statement(conn, provider_name, old_password));
    if (!rs) {
        return std::nullopt;
    }
    std::string digest;
    db_read_field(rs, "passwd", digest);
    db_free_result(rs);
    return digest;
}

std::optional<std::string> password_change_refusal(const std::string& old_password,
                                                   const std::string& stored_digest,
                                                   const std::string& new_password,
                                                   const std::string& confirmation) {
    if (md5_hex(old_password) != stored_digest) {
        return gbk("原密码错误！");
    }
    if (new_password.empty()) {
        return gbk("密码不能设置为空文本");
    }
    if (new_password != confirmation) {
        return gbk("两次输入密码不一致");
    }
    return std::nullopt;
}

} // namespace pc
