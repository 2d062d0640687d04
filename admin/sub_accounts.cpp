#include "admin/sub_accounts.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/picture_format.h"
#include "core/text_number.h"

namespace pc {
namespace {

// The provider's sub-account row of that login name, byte for byte: never a row whose names the server
// only takes for them.
std::string own_sub_account_row(const DbConnection& conn, const std::string& provider_name,
                                const std::string& sub_user) {
    return exact_condition(conn, "sub_user", sub_user) + " AND " +
           exact_condition(conn, "cj_name", provider_name);
}

} // namespace

std::string flag_text(int value) {
    return value == 0 ? gbk("否") : gbk("是");
}

int flag_choice(const std::string& list_text) {
    return list_text == gbk("是") ? 1 : 0;
}

std::string flag_value(int combo_index) {
    return int_to_text(combo_index);
}

std::string sub_account_list_statement(const DbConnection& conn, const std::string& provider_name) {
    return select_statement("zqv_shop_sub_admin", "*", "cj_name='" + db_escape(conn, provider_name) + "'",
                            "cj_name DESC");
}

std::string sub_account_lookup_statement(const DbConnection& conn, const std::string& login_name) {
    return "select sub_user from zqv_shop_sub_admin where sub_user = '" + db_escape(conn, login_name) + "'";
}

std::string sub_account_statement(const DbConnection& conn, const SubAccountRow& f) {
    return "INSERT INTO `zqv_shop_sub_admin`( `sub_user`, `passwd`, `time`, `cj_name`, `is_zhangdan`, "
           "`is_shanghu`,`is_liushui`,`is_peizhi`,`is_quanma`,`nickname`) VALUES ('" +
           db_escape(conn, f.login_name) + "','" + db_escape(conn, f.password) + "','" +
           db_escape(conn, f.time) + "','" + db_escape(conn, f.provider_name) + "'," +
           flag_value(f.flags[0]) + "," + flag_value(f.flags[1]) + "," + flag_value(f.flags[2]) + "," +
           flag_value(f.flags[3]) + "," + flag_value(f.flags[4]) + ",'" + db_escape(conn, f.nickname) + "')";
}

std::string sub_account_update_statement(const DbConnection& conn, const SubAccountRow& f) {
    return "UPDATE `zqv_shop_sub_admin` SET `passwd`='" + db_escape(conn, f.password) + "',`time`='" +
           db_escape(conn, f.time) + "',`is_zhangdan`=" + flag_value(f.flags[0]) +
           ",`is_shanghu`=" + flag_value(f.flags[1]) + ",`is_liushui`=" + flag_value(f.flags[2]) +
           ",`is_peizhi`=" + flag_value(f.flags[3]) + ",`is_quanma`=" + flag_value(f.flags[4]) +
           ",`nickname`='" + db_escape(conn, f.nickname) + "' WHERE " +
           own_sub_account_row(conn, f.provider_name, f.login_name);
}

std::string sub_account_delete_statement(const DbConnection& conn, const std::string& provider_name,
                                         const std::string& sub_user) {
    return "DELETE FROM `zqv_shop_sub_admin` WHERE " + own_sub_account_row(conn, provider_name, sub_user);
}

std::vector<std::string> sub_account_removal_statements(const DbConnection& conn,
                                                        const std::string& provider_name,
                                                        const std::string& sub_user) {
    const std::string user = db_escape(conn, sub_user);
    const std::string provider = exact_condition(conn, "cj_name", provider_name);
    return {sub_account_delete_statement(conn, provider_name, sub_user),
            "UPDATE zqv_shop_member SET sub_admin = '' WHERE sub_admin = '" + user + "' AND " + provider,
            "UPDATE zqv_shop_tools SET sub_admin = '' WHERE sub_admin = '" + user + "' AND " + provider};
}

DbChange remove_sub_account(const DbConnection& conn, const std::string& provider_name,
                            const std::string& sub_user, std::string& failure) {
    // The delete comes first, so that a sub-account already gone changes nothing. The releases that
    // follow take the sub-account's name as the server compares it, so that no sub-account the server
    // takes for this one inherits a merchant either, and the provider's name byte for byte, so that no
    // other provider's merchant is released.
    return db_execute_all_on_row(conn, sub_account_removal_statements(conn, provider_name, sub_user),
                                 &failure);
}

std::optional<std::string> check_sub_account(const std::string& login_name, const std::string& password,
                                             const std::string& found_name) {
    // The name is the table's key under the server's own comparison (letter case and trailing blanks
    // may not count), so a row the caller found in the way refuses it, whatever its bytes.
    if (!login_name.empty() && !found_name.empty()) {
        return sub_account_name_taken_text();
    }
    if (login_name.empty()) {
        return gbk("必须输入用户名");
    }
    if (password.empty()) {
        return gbk("密码不能为空");
    }
    return std::nullopt;
}

std::string sub_account_time_text(DateTime now) {
    return format_with_pictures(now, "yyyy-M-d", " hh:mm:ss", true);
}

std::optional<std::vector<std::vector<std::string>>> sub_account_rows(const DbConnection& conn,
                                                                      const std::string& provider_name) {
    std::vector<std::vector<std::string>> rows;
    RecordSet rs = db_query(conn, sub_account_list_statement(conn, provider_name));
    if (!rs) {
        return std::nullopt;
    }
    const std::int64_t count = db_row_count(rs);
    for (std::int64_t i = 1; i <= count; ++i) {
        std::string sub_user;
        std::string nickname;
        db_read_field(rs, "sub_user", sub_user);
        db_read_field(rs, "nickname", nickname);
        // Passwords are kept in plain text by the platform, but never put on the screen: the list
        // masks them and the edit window reads the stored one itself.
        std::vector<std::string> row{int_to_text(static_cast<std::int32_t>(i)), sub_user, masked_password};
        for (const char* column : {"is_zhangdan", "is_shanghu", "is_liushui", "is_peizhi", "is_quanma"}) {
            std::int32_t flag = 0;
            db_read_field(rs, column, flag);
            row.push_back(flag_text(flag));
        }
        row.push_back(nickname);
        rows.push_back(std::move(row));
        db_next_row(rs);
    }
    return rows;
}

std::optional<std::string> sub_account_password(const DbConnection& conn, const std::string& provider_name,
                                                const std::string& login_name) {
    std::string password;
    RecordSet rs = db_select(conn, "zqv_shop_sub_admin", "passwd",
                             "cj_name='" + db_escape(conn, provider_name) + "' and sub_user='" +
                                 db_escape(conn, login_name) + "'",
                             "");
    if (!rs) {
        return std::nullopt;
    }
    db_read_field(rs, "passwd", password);
    return password;
}

std::optional<bool> sub_account_name_taken(const DbConnection& conn, const std::string& login_name) {
    RecordSet rs = db_query(conn, sub_account_lookup_statement(conn, login_name));
    if (!rs) {
        return std::nullopt;
    }
    const bool taken = db_row_count(rs) > 0;
    return taken;
}

std::optional<std::string> sub_account_in_the_way(const DbConnection& conn, SubAccountWindowMode mode,
                                                  const std::string& login_name) {
    if (mode == SubAccountWindowMode::edit) {
        return std::string();
    }
    const std::optional<bool> taken = sub_account_name_taken(conn, login_name);
    if (!taken) {
        return std::nullopt;
    }
    // A found row is taken whatever its bytes: the key compares as the server does.
    return *taken ? login_name : std::string();
}

SubAccountSave save_sub_account(const DbConnection& conn, SubAccountWindowMode mode,
                                const SubAccountRow& fields) {
    if (mode == SubAccountWindowMode::add) {
        // A row of the name written since the lookup (by any provider) keeps its place: the insert
        // fails on the key and nothing changes.
        if (db_execute(conn, sub_account_statement(conn, fields))) {
            return SubAccountSave::saved;
        }
        return db_key_taken(conn) ? SubAccountSave::name_taken : SubAccountSave::failed;
    }
    if (!db_execute(conn, sub_account_update_statement(conn, fields))) {
        return SubAccountSave::failed;
    }
    // The update names the provider's row byte for byte, so it finds that row or nothing.
    return db_matched_rows(conn) == 1 ? SubAccountSave::saved : SubAccountSave::gone;
}

std::string sub_account_name_taken_text() {
    return gbk("系统已存在此登录名，请换一个");
}

std::string sub_account_gone_text() {
    return gbk("此账号已不存在（可能已在别处删除），未保存。");
}

std::string sub_account_gone_on_delete_text() {
    return gbk("删除失败：此账号已不存在（可能已在别处删除），列表已刷新。");
}

} // namespace pc
