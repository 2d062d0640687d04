#include "core/login.h"

#include "core/gbk_text.h"

#include <utility>

namespace pc {
namespace {

// The columns of a zqv_admin_member row that the login reads.
struct ProviderAccountRow {
    std::string user;
    std::string passwd; // MD5 digest of the password
    std::string name;   // the provider that owns the rows
};

} // namespace

std::string sub_account_login_statement(const DbConnection& conn, const std::string& name) {
    return "SELECT * FROM zqv_shop_sub_admin WHERE sub_user = '" + db_escape(conn, name) + "'";
}

std::string provider_twins_statement(const DbConnection& conn, const std::string& provider_name) {
    // Rows filed under a name count as well as the providers' own accounts: a name with merchants or
    // sub-accounts but no main account still has its rows reached by every "cj_name = ...". The bytes
    // are compared as hexadecimal texts, where a trailing blank counts.
    const std::string name = "'" + db_escape(conn, provider_name) + "'";
    std::string statement;
    for (const auto& [table, column] : {std::pair{"zqv_admin_member", "name"},
                                        {"zqv_shop_sub_admin", "cj_name"},
                                        {"zqv_shop_member", "cj_name"},
                                        {"zqv_shop_tools", "cj_name"}}) {
        statement += std::string(statement.empty() ? "" : " UNION ALL ") + "(SELECT " + column + " FROM " +
                     table + " WHERE " + column + " = " + name + " AND HEX(" + column + ") <> HEX(" + name +
                     ") LIMIT 1)";
    }
    return statement;
}

std::optional<bool> provider_name_shared(const DbConnection& conn, const std::string& provider_name) {
    RecordSet rs = db_query(conn, provider_twins_statement(conn, provider_name));
    if (!rs) {
        return std::nullopt;
    }
    // Only names that differ in their bytes come back; each is checked here once more.
    bool shared = false;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        std::string name;
        db_read_field(rs, 0, name);
        shared = shared || name != provider_name;
        db_next_row(rs);
    }
    return shared;
}

std::string provider_name_shared_text() {
    return gbk("此账号所属服务商的名称与另一服务商的名称只差字母大小写或末尾空格，数据库无法区分两者，"
               "为免看到或改动对方的数据，已拒绝登录。请联系平台管理员更正服务商名称。");
}

bool same_secret(const std::string& typed, const std::string& stored) {
    if (typed.size() != stored.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        difference |= static_cast<unsigned char>(typed[i] ^ stored[i]);
    }
    return difference == 0;
}

PermissionFlags permission_flags_of(const RecordSet& rs) {
    PermissionFlags f;
    db_read_field(rs, "is_zhangdan", f.is_zhangdan);
    db_read_field(rs, "is_shanghu", f.is_shanghu);
    db_read_field(rs, "is_liushui", f.is_liushui);
    db_read_field(rs, "is_peizhi", f.is_peizhi);
    db_read_field(rs, "is_quanma", f.is_quanma);
    return f;
}

namespace {

// An accepted login stands only when its provider's name reaches that provider's rows alone.
LoginOutcome confirm_provider(const DbConnection& conn, const std::string& provider_name,
                              LoginOutcome outcome) {
    const std::optional<bool> shared = provider_name_shared(conn, provider_name);
    if (!shared || *shared) {
        outcome.kind = LoginKind::refused;
        outcome.flags = PermissionFlags{};
        outcome.refusal = shared ? provider_name_shared_text() : db_failure_text(conn);
        outcome.failed = !shared;
    }
    return outcome;
}

// A lookup that failed is a database failure, never a wrong name or password.
LoginOutcome failed_lookup(const DbConnection& conn) {
    LoginOutcome outcome;
    outcome.refusal = db_failure_text(conn);
    outcome.failed = true;
    return outcome;
}

} // namespace

LoginOutcome check_login(const DbConnection& conn, LoginState& state, const std::string& name,
                         const std::string& password) {
    LoginOutcome outcome;
    const std::string digest = md5_hex(password);

    RecordSet main_rows =
        db_query(conn, "SELECT * FROM zqv_admin_member WHERE passwd = '" + db_escape(conn, digest) +
                           "' AND user = '" + db_escape(conn, name) + "'");
    if (!main_rows) {
        return failed_lookup(conn);
    }
    std::string found;
    db_read_field(main_rows, "user", found);
    if (!found.empty()) {
        // The server's comparison may ignore letter case or trailing blanks, so the rows found may hold
        // other providers' logins that differ from the typed name only in that way (one of them found
        // first). The account is the first row that holds the typed name and the digest byte for byte;
        // with none the login is refused, and a main-account row never falls through to the
        // sub-account table.
        state.is_main_account = 1;
        std::optional<ProviderAccountRow> account;
        for (std::int64_t i = 0; i < db_row_count(main_rows) && !account; ++i) {
            ProviderAccountRow row;
            db_read_field(main_rows, "user", row.user);
            db_read_field(main_rows, "passwd", row.passwd);
            db_read_field(main_rows, "name", row.name);
            if (i == 0) {
                state.provider_name = row.name; // what a refused login leaves: the first row's
            }
            if (name == row.user && digest == row.passwd) {
                account = row;
            }
            db_next_row(main_rows);
        }
        if (!account) {
            return outcome;
        }
        state.provider_name = account->name;
        state.login_user = account->user;
        state.row_mark = account_row_mark(account->passwd);
        outcome.kind = LoginKind::main_account;
        return confirm_provider(conn, account->name, outcome);
    }

    state.is_main_account = 0;
    RecordSet sub_rows = db_query(conn, sub_account_login_statement(conn, name));
    if (!sub_rows) {
        return failed_lookup(conn);
    }
    // The account is the first row found whose stored name and password hold exactly the typed bytes
    // (no letter case or blanks forgiven); a row the server only takes for the name is passed over.
    for (std::int64_t i = 0; i < db_row_count(sub_rows); ++i) {
        std::string found_name;
        std::string stored_password;
        db_read_field(sub_rows, "sub_user", found_name);
        db_read_field(sub_rows, "passwd", stored_password);
        if (name == found_name && same_secret(password, stored_password)) {
            state.sub_user = found_name;
            state.row_mark = account_row_mark(stored_password);
            state.flags = permission_flags_of(sub_rows);
            db_read_field(sub_rows, "cj_name", state.provider_name);
            db_read_field(sub_rows, "nickname", state.nickname);
            outcome.kind = LoginKind::sub_account;
            outcome.flags = state.flags;
            break;
        }
        db_next_row(sub_rows);
    }
    if (outcome.kind == LoginKind::sub_account) {
        return confirm_provider(conn, state.provider_name, outcome);
    }
    return outcome;
}

} // namespace pc
