#include "core/own_account.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/text_ops.h"

namespace pc {

namespace {

// The logged-in login's own row: its login name and its provider, byte for byte, so that another login
// of the provider whose name differs only in letter case or trailing blanks is never reached.
std::string own_row(const DbConnection& conn, const std::string& login_user,
                    const std::string& provider_name) {
    return exact_condition(conn, "user", login_user) + " AND " + exact_condition(conn, "name", provider_name);
}

} // namespace

std::string password_check_statement(const DbConnection& conn, const std::string& login_user,
                                     const std::string& provider_name, const std::string& old_password) {
    return "SELECT passwd FROM zqv_admin_member WHERE " + own_row(conn, login_user, provider_name) +
           " AND passwd = '" + md5_hex(text_trim(old_password)) + "'";
}

std::string password_update_statement(const DbConnection& conn, const std::string& login_user,
                                      const std::string& provider_name, const std::string& old_digest,
                                      const std::string& new_password) {
    return "UPDATE zqv_admin_member SET passwd = '" + md5_hex(text_trim(new_password)) + "' WHERE " +
           own_row(conn, login_user, provider_name) + " AND " + exact_condition(conn, "passwd", old_digest);
}

std::string refund_password_statement(const DbConnection& conn, const std::string& provider_name,
                                      const std::string& refund_password) {
    return "UPDATE zqv_admin_member SET re_passwd = '" + db_escape(conn, refund_password) + "' WHERE " +
           exact_condition(conn, "name", provider_name);
}

std::optional<std::string> stored_password_digest(const DbConnection& conn, const std::string& login_user,
                                                  const std::string& provider_name,
                                                  const std::string& old_password) {
    RecordSet rs = db_query(conn, password_check_statement(conn, login_user, provider_name, old_password));
    if (!rs) {
        return std::nullopt;
    }
    // The server's comparison may find a digest in other letter case as well; the login's row holds the
    // digest of the old password byte for byte, and it is the one told when there is one.
    const std::string typed = md5_hex(text_trim(old_password));
    std::string first;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        std::string digest;
        db_read_field(rs, "passwd", digest);
        if (digest == typed) {
            return digest;
        }
        if (i == 0) {
            first = digest;
        }
        db_next_row(rs);
    }
    return first;
}

std::optional<std::string> store_own_password(const DbConnection& conn, const std::string& login_user,
                                              const std::string& provider_name, const std::string& old_digest,
                                              const std::string& new_password) {
    if (!db_execute(conn,
                    password_update_statement(conn, login_user, provider_name, old_digest, new_password))) {
        return db_failure_text(conn);
    }
    // Rows that hold the same login name, provider and digest byte for byte are one login to every
    // statement of the console (the login takes the first of them); they all change.
    if (db_matched_rows(conn) == 0) {
        return gbk("密码未修改：找不到此登录账号（可能已被删除或改名）。");
    }
    return std::nullopt;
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
