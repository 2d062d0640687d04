#include "core/database.h"

#include "core/gbk_text.h"
#include "core/text_number.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <mysql.h>
#include <mysqld_error.h>
#include <openssl/evp.h>
#include <vector>

namespace pc {

struct RecordSet::Data {
    MYSQL_RES* result = nullptr;
    std::vector<std::string> column_names;
    std::int64_t row_count = 0;
    std::int64_t cursor = 0; // index of the current row; row_count when stepped past the last
    MYSQL_ROW row = nullptr; // the current row, or the last one once the cursor has passed it
    std::vector<unsigned long> lengths;

    ~Data() {
        if (result != nullptr) {
            mysql_free_result(result);
        }
    }

    void fetch() {
        row = mysql_fetch_row(result);
        lengths.clear();
        if (row != nullptr) {
            unsigned long* l = mysql_fetch_lengths(result);
            lengths.assign(l, l + column_names.size());
        }
    }
};

namespace {

std::mutex connect_lock;
std::mutex close_lock;
std::atomic<DbWaitNotice> wait_notice{nullptr};

// The span of one wait for the server, told to the wait notice.
class ServerWait {
  public:
    ServerWait() : notice_(wait_notice.load()) {
        if (notice_ != nullptr) {
            notice_(true);
        }
    }
    ~ServerWait() {
        if (notice_ != nullptr) {
            notice_(false);
        }
    }
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

  private:
    DbWaitNotice notice_;
};

// A statement given up behind what another session holds: one lock waited for past the lock wait, a
// deadlock broken, or (ER_STATEMENT_TIMEOUT, "Query execution was interrupted (max_statement_time
// exceeded)") locks waited for in turn past the statement bound.
bool is_busy_error(unsigned error) {
    return error == ER_LOCK_WAIT_TIMEOUT || error == ER_LOCK_DEADLOCK || error == ER_STATEMENT_TIMEOUT;
}

void init_client_library() {
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

const char* absent_if_empty(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

// The raw bytes of a field of the current row: false when there is no such field or row.
bool field_bytes(const RecordSet& records, int index, const char*& bytes, std::size_t& length) {
    const RecordSet::Data* d = records.data();
    if (d == nullptr || index < 0 || static_cast<std::size_t>(index) >= d->column_names.size() ||
        d->row == nullptr) {
        return false;
    }
    bytes = d->row[index];
    length = bytes == nullptr ? 0 : d->lengths[static_cast<std::size_t>(index)];
    return true;
}

int column_index(const RecordSet& records, std::string_view column) {
    const RecordSet::Data* d = records.data();
    if (d == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < d->column_names.size(); ++i) {
        if (d->column_names[i] == column) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A value's text up to its first NUL byte; NULL reads as "".
std::string value_text(const char* bytes, std::size_t length) {
    if (bytes == nullptr) {
        return {};
    }
    const void* nul = std::memchr(bytes, '\0', length);
    return std::string(
        bytes, nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - bytes));
}

} // namespace

DbConnection& DbConnection::operator=(DbConnection&& other) noexcept {
    if (this != &other) {
        db_close(*this);
        handle_ = other.handle_;
        last_statement_busy_ = other.last_statement_busy_;
        other.release();
    }
    return *this;
}

// How the last statement on a connection ended, as db_row_was_busy reads it.
struct DbStatementOutcome {
    static void note(const DbConnection& conn, bool busy) { conn.last_statement_busy_ = busy; }
    static bool busy(const DbConnection& conn) { return conn.last_statement_busy_; }
};

DbConnection::~DbConnection() {
    db_close(*this);
}

RecordSet::RecordSet() = default;
RecordSet::RecordSet(std::unique_ptr<Data> data) : data_(std::move(data)) {}
RecordSet::RecordSet(RecordSet&&) noexcept = default;
RecordSet& RecordSet::operator=(RecordSet&&) noexcept = default;
RecordSet::~RecordSet() = default;
void RecordSet::reset() {
    data_.reset();
}

DbConnection db_connect(const std::string& host, const std::string& user, const std::string& password,
                        const std::string& database, unsigned port) {
    return db_connect(DbParams{host, user, password, database, port});
}

DbConnection db_connect(const DbParams& params) {
    init_client_library();
    std::lock_guard guard(connect_lock);
    MYSQL* handle = mysql_init(nullptr);
    if (handle == nullptr) {
        return {};
    }
    unsigned timeout = db_connect_timeout_seconds;
    unsigned read_timeout = params.read_timeout_seconds;
    unsigned write_timeout = params.write_timeout_seconds;
    mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &read_timeout);
    mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &write_timeout);
    // CLIENT_FOUND_ROWS: an UPDATE reports the rows it found, also those whose values it left as they
    // were (db_matched_rows), in a count that does not depend on the server's message language.
    ServerWait wait;
    if (mysql_real_connect(handle, absent_if_empty(params.host), absent_if_empty(params.user),
                           absent_if_empty(params.password), absent_if_empty(params.database), params.port,
                           nullptr, CLIENT_FOUND_ROWS) == nullptr) {
        mysql_close(handle);
        return {};
    }
    return DbConnection(handle);
}

bool db_use_gbk(const DbConnection& conn) {
    if (!conn) {
        return false;
    }
    return mysql_set_character_set(conn.handle(), "gbk") == 0 &&
           std::strcmp(mysql_character_set_name(conn.handle()), "gbk") == 0;
}

bool db_use_strict_mode(const DbConnection& conn) {
    return db_execute(conn, "SET SESSION sql_mode = IF(FIND_IN_SET('STRICT_ALL_TABLES', @@SESSION.sql_mode), "
                            "@@SESSION.sql_mode, CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                            "'STRICT_ALL_TABLES'))");
}

bool db_use_server_time_limits(const DbConnection& conn) {
    if (!conn) {
        return false;
    }
    unsigned read_timeout = 0;
    if (mysql_get_optionv(conn.handle(), MYSQL_OPT_READ_TIMEOUT, &read_timeout) != 0) {
        return false;
    }
    if (read_timeout == 0) {
        return true;
    }
    // Row locks (innodb_lock_wait_timeout) and table locks (lock_wait_timeout, for a table another
    // session has locked or is altering) alike; max_statement_time in seconds with a fraction.
    const std::string seconds = std::to_string(db_lock_wait_seconds(read_timeout));
    const unsigned bound = db_statement_bound_milliseconds(read_timeout);
    const std::string fraction = std::to_string(1000 + bound % 1000).substr(1);
    return db_execute(conn, "SET SESSION innodb_lock_wait_timeout = " + seconds +
                                ", lock_wait_timeout = " + seconds +
                                ", max_statement_time = " + std::to_string(bound / 1000) + "." + fraction);
}

bool db_lift_statement_bound(const DbConnection& conn) {
    return db_execute(conn, "SET SESSION max_statement_time = 0");
}

bool db_set_up_session(const DbConnection& conn) {
    return db_use_gbk(conn) && db_use_strict_mode(conn) && db_use_server_time_limits(conn);
}

DbConnection open_database(const DbParams& params) {
    DbConnection conn = db_connect(params);
    if (conn && !db_set_up_session(conn)) {
        db_close(conn);
    }
    return conn;
}

bool db_reopen_if_dropped(DbConnection& conn, const DbParams& params) {
    // The client library's own reconnect (MYSQL_OPT_RECONNECT) stays off: it would bring a connection
    // back silently in the middle of a transaction, and without the session's settings. A connection
    // that does not answer is replaced by a new one that goes through db_set_up_session like the first.
    if (conn) {
        ServerWait wait;
        if (mysql_ping(conn.handle()) == 0) {
            return true;
        }
    }
    db_close(conn);
    conn = open_database(params);
    return conn.is_open();
}

void db_close(DbConnection& conn) {
    MYSQL* handle = conn.release();
    if (handle != nullptr) {
        std::lock_guard guard(close_lock);
        mysql_close(handle);
    }
}

bool db_execute(const DbConnection& conn, std::string_view statement) {
    if (!conn) {
        return false;
    }
    // Statements end at their first NUL, as the texts they are built from do.
    std::size_t length = statement.find('\0');
    if (length == std::string_view::npos) {
        length = statement.size();
    }
    MYSQL* h = conn.handle();
    ServerWait wait;
    bool ok = mysql_real_query(h, statement.data(), static_cast<unsigned long>(length)) == 0;
    DbStatementOutcome::note(conn, !ok && is_busy_error(mysql_errno(h)));
    if (ok && mysql_field_count(h) == 0) {
        // Drain any further results so the connection stays usable.
        while (mysql_more_results(h) && mysql_next_result(h) == 0) {
            if (MYSQL_RES* extra = mysql_store_result(h)) {
                mysql_free_result(extra);
            }
        }
    }
    return ok;
}

RecordSet db_store_result(const DbConnection& conn) {
    if (!conn) {
        return {};
    }
    MYSQL_RES* result = nullptr;
    {
        ServerWait wait;
        result = mysql_store_result(conn.handle());
    }
    if (result == nullptr) {
        // A statement's rows can fail after its answer began: a read given up behind a lock, or past
        // the statement bound, while its rows were being sent.
        if (const unsigned error = mysql_errno(conn.handle()); error != 0) {
            DbStatementOutcome::note(conn, is_busy_error(error));
        }
        return {};
    }
    auto data = std::make_unique<RecordSet::Data>();
    data->result = result;
    unsigned n = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    data->column_names.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        data->column_names.emplace_back(fields[i].name, fields[i].name_length);
    }
    data->row_count = static_cast<std::int64_t>(mysql_num_rows(result));
    data->fetch();
    return RecordSet(std::move(data));
}

RecordSet db_query(const DbConnection& conn, std::string_view statement) {
    if (!db_execute(conn, statement)) {
        return {};
    }
    return db_store_result(conn);
}

void db_free_result(RecordSet& records) {
    records.reset();
}

std::int64_t db_row_count(const RecordSet& records) {
    return records ? records.data()->row_count : 0;
}

bool db_next_row(RecordSet& records) {
    RecordSet::Data* d = records.data();
    if (d == nullptr || d->cursor >= d->row_count) {
        return false;
    }
    ++d->cursor;
    if (d->cursor < d->row_count) {
        d->fetch();
    }
    return true;
}

bool db_read_field(const RecordSet& records, int index, std::string& value) {
    const char* bytes = nullptr;
    std::size_t length = 0;
    if (!field_bytes(records, index, bytes, length)) {
        return false;
    }
    value = value_text(bytes, length);
    return true;
}

bool db_read_field(const RecordSet& records, int index, std::int32_t& value) {
    const char* bytes = nullptr;
    std::size_t length = 0;
    if (!field_bytes(records, index, bytes, length)) {
        return false;
    }
    value = text_to_int(value_text(bytes, length));
    return true;
}

bool db_read_field(const RecordSet& records, int index, double& value) {
    const char* bytes = nullptr;
    std::size_t length = 0;
    if (!field_bytes(records, index, bytes, length)) {
        return false;
    }
    value = text_to_number(value_text(bytes, length));
    return true;
}

bool db_read_field(const RecordSet& records, int index, float& value) {
    double d = 0;
    if (!db_read_field(records, index, d)) {
        return false;
    }
    value = static_cast<float>(d);
    return true;
}

bool db_read_field(const RecordSet& records, std::string_view column, std::string& value) {
    return db_read_field(records, column_index(records, column), value);
}
bool db_read_field(const RecordSet& records, std::string_view column, std::int32_t& value) {
    return db_read_field(records, column_index(records, column), value);
}
bool db_read_field(const RecordSet& records, std::string_view column, float& value) {
    return db_read_field(records, column_index(records, column), value);
}
bool db_read_field(const RecordSet& records, std::string_view column, double& value) {
    return db_read_field(records, column_index(records, column), value);
}

std::string select_statement(const std::string& table, const std::string& fields,
                             const std::string& condition, const std::string& order) {
    std::string s = "select " + fields + " from " + table;
    if (!condition.empty()) {
        s += " where " + condition;
    }
    if (!order.empty()) {
        s += " order by " + order;
    }
    return s;
}

std::string insert_statement(const std::string& table, const std::string& assignments) {
    return "insert into " + table + " set " + assignments;
}

std::string update_statement(const std::string& table, const std::string& assignments,
                             const std::string& condition) {
    std::string s = "update " + table + " set " + assignments;
    if (!condition.empty()) {
        s += " where " + condition;
    }
    return s;
}

RecordSet db_select(const DbConnection& conn, const std::string& table, const std::string& fields,
                    const std::string& condition, const std::string& order) {
    return db_query(conn, select_statement(table, fields, condition, order));
}

bool db_insert(const DbConnection& conn, const std::string& table, const std::string& assignments) {
    return db_execute(conn, insert_statement(table, assignments));
}

bool db_update(const DbConnection& conn, const std::string& table, const std::string& assignments,
               const std::string& condition) {
    return db_execute(conn, update_statement(table, assignments, condition));
}

bool db_last_error(const DbConnection& conn, std::string& error) {
    if (!conn) {
        return false;
    }
    const char* text = mysql_error(conn.handle());
    if (text == nullptr || *text == '\0') {
        return false;
    }
    error = text;
    return true;
}

std::int64_t db_matched_rows(const DbConnection& conn) {
    if (!conn) {
        return -1;
    }
    // The connection is made with CLIENT_FOUND_ROWS, so an UPDATE's affected count is the rows it
    // matched. (The info text "Rows matched: 1  Changed: 0" is in the server's language.)
    const my_ulonglong affected = mysql_affected_rows(conn.handle());
    return affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<std::int64_t>(affected);
}

bool db_row_was_busy(const DbConnection& conn) {
    return conn && DbStatementOutcome::busy(conn);
}

bool db_key_taken(const DbConnection& conn) {
    return conn && mysql_errno(conn.handle()) == ER_DUP_ENTRY;
}

std::string db_row_busy_text() {
    return gbk("所涉及的数据正被其他操作占用，请稍后重试！");
}

std::string with_busy_row_reason(const std::string& failure_text, const DbConnection& conn) {
    return db_row_was_busy(conn) ? failure_text + "\n" + db_row_busy_text() : failure_text;
}

std::string db_failure_text(const DbConnection& conn) {
    std::string error;
    if (!db_last_error(conn, error)) {
        return gbk("数据库连接失败，请检查网络或稍后重试！");
    }
    if (db_row_was_busy(conn)) {
        return gbk("数据库操作失败：") + db_row_busy_text();
    }
    return gbk("数据库操作失败：") + error;
}

bool db_begin(const DbConnection& conn) {
    return db_execute(conn, "start transaction");
}

bool db_commit(const DbConnection& conn) {
    return db_execute(conn, "commit");
}

bool db_rollback(const DbConnection& conn) {
    // Undoing what a statement given up as busy left of its transaction does not make it less busy.
    const bool busy = db_row_was_busy(conn);
    const bool ok = db_execute(conn, "rollback");
    if (ok && busy) {
        DbStatementOutcome::note(conn, true);
    }
    return ok;
}

namespace {

// The statements in one transaction; with `first_must_match`, a first statement that matches no row
// rolls it back as `unmatched`.
DbChange run_transaction(const DbConnection& conn, const std::vector<std::string>& statements,
                         std::string* failure, bool first_must_match) {
    auto fail = [&] {
        // The failed statement's error is read before the rollback replaces it.
        if (failure != nullptr) {
            *failure = db_failure_text(conn);
        }
        db_rollback(conn);
        return DbChange::failed;
    };
    if (!db_begin(conn)) {
        return fail();
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (!db_execute(conn, statements[i])) {
            return fail();
        }
        if (first_must_match && i == 0 && db_matched_rows(conn) == 0) {
            db_rollback(conn);
            return DbChange::unmatched;
        }
    }
    return db_commit(conn) ? DbChange::applied : fail();
}

} // namespace

bool db_execute_all(const DbConnection& conn, const std::vector<std::string>& statements,
                    std::string* failure) {
    return run_transaction(conn, statements, failure, false) == DbChange::applied;
}

DbChange db_execute_all_on_row(const DbConnection& conn, const std::vector<std::string>& statements,
                               std::string* failure) {
    return run_transaction(conn, statements, failure, true);
}

void set_db_wait_notice(DbWaitNotice notice) {
    wait_notice = notice;
}

DbWaitNotice db_wait_notice() {
    return wait_notice;
}

std::string db_escape(const DbConnection& conn, std::string_view value) {
    if (!conn || std::strcmp(mysql_character_set_name(conn.handle()), "gbk") != 0) {
        return {};
    }
    std::string out(value.size() * 2 + 1, '\0');
    unsigned long n = mysql_real_escape_string(conn.handle(), out.data(), value.data(),
                                               static_cast<unsigned long>(value.size()));
    out.resize(n);
    return out;
}

std::string md5_hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

} // namespace pc
