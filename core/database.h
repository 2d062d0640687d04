#pragma once
// Access to the platform's MySQL database: connections, statements, stored results read field by
// field, the three statement builders and the last error text. No operation raises or shows anything;
// failure is reported by the result, and every operation accepts a connection or record set that is
// none.
#include "core/db_wait_notice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct st_mysql MYSQL;

namespace pc {

// Seconds a connection attempt may take before it is given up.
inline constexpr unsigned db_connect_timeout_seconds = 5;
// Seconds a statement may wait for the server to answer (or to take what is sent) before the
// connection counts as lost and the statement as failed: no action blocks the window longer.
inline constexpr unsigned db_read_timeout_seconds = 30;
inline constexpr unsigned db_write_timeout_seconds = 30;

// Seconds the server lets a statement of a session with this read time-out wait for one row or table
// another session holds (another desk's fee run, a back-office transaction): two thirds of the read
// time-out (20 s of 30), long enough for what another action holds for a few seconds, and still over
// before the console stops waiting for the answer. 0 (no read time-out) keeps the server's own wait.
constexpr unsigned db_lock_wait_seconds(unsigned read_timeout_seconds) {
    return read_timeout_seconds * 2 / 3;
}

// The longest the server lets one statement of a session with this read time-out run, in
// milliseconds (max_statement_time): halfway between the lock wait and the read time-out (25 s of 30),
// so a statement that waits for several rows in turn, each within the lock wait, is still given up and
// undone by the server at least half a second before the console stops waiting for it. A statement the
// console reports as failed then never lands later. 0 (no read time-out) sets no bound.
constexpr unsigned db_statement_bound_milliseconds(unsigned read_timeout_seconds) {
    return (db_lock_wait_seconds(read_timeout_seconds) + read_timeout_seconds) * 1000 / 2;
}

struct DbParams {
    std::string host;
    std::string user;
    std::string password;
    std::string database;
    unsigned port = 3306;
    unsigned read_timeout_seconds = db_read_timeout_seconds;
    unsigned write_timeout_seconds = db_write_timeout_seconds;
};

// An open connection, or none. Owns the connection; moving hands it over.
class DbConnection {
  public:
    DbConnection() = default;
    explicit DbConnection(MYSQL* handle) : handle_(handle) {}
    DbConnection(DbConnection&& other) noexcept
        : handle_(other.handle_), last_statement_busy_(other.last_statement_busy_) {
        other.release();
    }
    DbConnection& operator=(DbConnection&& other) noexcept;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;
    ~DbConnection();

    bool is_open() const { return handle_ != nullptr; }
    explicit operator bool() const { return is_open(); }
    MYSQL* handle() const { return handle_; }
    MYSQL* release() {
        MYSQL* h = handle_;
        handle_ = nullptr;
        last_statement_busy_ = false;
        return h;
    }

  private:
    friend struct DbStatementOutcome;
    MYSQL* handle_ = nullptr;
    // Whether the last statement run on the connection was given up for a row or table another
    // session held (db_row_was_busy); the rollback that follows such a failure leaves it standing.
    mutable bool last_statement_busy_ = false;
};

// The stored result of one statement with a cursor on its current row.
class RecordSet {
  public:
    struct Data;
    RecordSet();
    explicit RecordSet(std::unique_ptr<Data> data);
    RecordSet(RecordSet&&) noexcept;
    RecordSet& operator=(RecordSet&&) noexcept;
    ~RecordSet();

    bool is_open() const { return data_ != nullptr; }
    explicit operator bool() const { return is_open(); }
    Data* data() const { return data_.get(); }
    void reset();

  private:
    std::unique_ptr<Data> data_;
};

// Connects with the connection parameters and sets up its session (db_set_up_session). None on any
// failure.
DbConnection open_database(const DbParams& params);

// What every connection the console uses holds for its whole life, set on a new connection and again
// on one opened in place of a dropped one: the GBK charset through the client library (so that
// escaping is multi-byte safe), confirmed, strict mode (db_use_strict_mode) and the server's time
// limits below the read time-out (db_use_server_time_limits). False when any of it cannot be set.
bool db_set_up_session(const DbConnection& conn);

// Makes sure the connection still reaches the server before an action runs on it. A connection the
// server has dropped (a server restart, a connection idle past the server's wait_timeout, one killed)
// or one that never opened is opened once more with `params` and set up like a new one. True when the
// connection can be used; false, with the connection none, when the server cannot be reached.
bool db_reopen_if_dropped(DbConnection& conn, const DbParams& params);

DbConnection db_connect(const std::string& host, const std::string& user, const std::string& password,
                        const std::string& database, unsigned port);
// The same with the statement time-outs of the parameters.
DbConnection db_connect(const DbParams& params);
// Sets the connection charset to GBK and checks that the client library reports it. False otherwise.
bool db_use_gbk(const DbConnection& conn);
// Adds STRICT_ALL_TABLES to the session's SQL mode, keeping the server's other modes, so that a value
// too long for its column is refused instead of cut (a cut text can equal another row's key). False
// when the mode could not be set.
bool db_use_strict_mode(const DbConnection& conn);
// Sets the session's time limits from the connection's own read time-out (nothing is set when it has
// none): innodb_lock_wait_timeout and lock_wait_timeout to db_lock_wait_seconds, max_statement_time to
// db_statement_bound_milliseconds. False when they could not be set.
bool db_use_server_time_limits(const DbConnection& conn);
// Lifts the session's statement bound (max_statement_time 0) for a connection whose further
// statements read lists only: the bills query and the statistics runs' sums read as many rows as the
// account has, for as long as that takes, and the client's read time-out already bounds each wait for
// the server. A plain SELECT takes no row locks and changes nothing, so a read the console stops
// waiting for never lands later. False when it could not be lifted.
bool db_lift_statement_bound(const DbConnection& conn);
void db_close(DbConnection& conn);
bool db_execute(const DbConnection& conn, std::string_view statement);
RecordSet db_store_result(const DbConnection& conn);
// Runs a statement and stores its result: none when it fails or gives no result set.
RecordSet db_query(const DbConnection& conn, std::string_view statement);
void db_free_result(RecordSet& records);
std::int64_t db_row_count(const RecordSet& records);
bool db_next_row(RecordSet& records);

bool db_read_field(const RecordSet& records, std::string_view column, std::string& value);
bool db_read_field(const RecordSet& records, std::string_view column, std::int32_t& value);
bool db_read_field(const RecordSet& records, std::string_view column, float& value);
bool db_read_field(const RecordSet& records, std::string_view column, double& value);
bool db_read_field(const RecordSet& records, int index, std::string& value);
bool db_read_field(const RecordSet& records, int index, std::int32_t& value);
bool db_read_field(const RecordSet& records, int index, float& value);
bool db_read_field(const RecordSet& records, int index, double& value);
// Keeps string literals from choosing the integer-index overloads.
template <typename T> bool db_read_field(const RecordSet& records, const char* column, T& value) {
    return db_read_field(records, std::string_view(column), value);
}

std::string select_statement(const std::string& table, const std::string& fields,
                             const std::string& condition, const std::string& order);
std::string insert_statement(const std::string& table, const std::string& assignments);
std::string update_statement(const std::string& table, const std::string& assignments,
                             const std::string& condition);

RecordSet db_select(const DbConnection& conn, const std::string& table, const std::string& fields,
                    const std::string& condition, const std::string& order);
bool db_insert(const DbConnection& conn, const std::string& table, const std::string& assignments);
bool db_update(const DbConnection& conn, const std::string& table, const std::string& assignments,
               const std::string& condition);

bool db_last_error(const DbConnection& conn, std::string& error);

// The rows the last UPDATE on the connection matched (changed or not: an update that writes the
// values a row already holds still found it); for other statements the rows they affected. -1 when
// there is no connection or the count is not known.
std::int64_t db_matched_rows(const DbConnection& conn);

// True when the last statement on the connection failed because a row or table it needed was held by
// another session past the lock wait, because it waited for such rows past the statement bound, or
// because the server broke a deadlock with it: the statement was undone, and the same action can
// simply be tried again. The rollback of the transaction it was part of does not change the answer.
// An action stops at such a failure: its further statements would wait as long again on what the
// other session holds.
bool db_row_was_busy(const DbConnection& conn);
// What the user is told of such a failure (GBK).
std::string db_row_busy_text();

// True when the last statement on the connection failed because its row's key is already held by
// another row (ER_DUP_ENTRY): an INSERT that met a row written since the caller looked.
bool db_key_taken(const DbConnection& conn);
// `failure_text` as it stands, or followed on a new line by db_row_busy_text when the last statement
// failed for that reason: the fixed failure texts of some actions name no cause.
std::string with_busy_row_reason(const std::string& failure_text, const DbConnection& conn);

// What the user is told when a statement fails (GBK): "数据库操作失败：" and the server's error text
// (db_row_busy_text in place of it for a busy row), or "数据库连接失败，请检查网络或稍后重试！" when
// there is no connection at all.
std::string db_failure_text(const DbConnection& conn);

// Transactions on the connection: a change made of several statements is all or nothing.
bool db_begin(const DbConnection& conn);
bool db_commit(const DbConnection& conn);
bool db_rollback(const DbConnection& conn);
// Runs the statements in one transaction: committed when every one succeeds, otherwise rolled back
// and false, with db_failure_text of the statement that failed in `failure` when it is given.
bool db_execute_all(const DbConnection& conn, const std::vector<std::string>& statements,
                    std::string* failure = nullptr);

// How a change that must find its row went.
enum class DbChange { applied, unmatched, failed };
// db_execute_all for a change whose first statement addresses the row it is about: when that statement
// matches no row (removed meanwhile, say), the transaction is rolled back and the change is
// `unmatched`, so no part of it stands.
DbChange db_execute_all_on_row(const DbConnection& conn, const std::vector<std::string>& statements,
                               std::string* failure = nullptr);

// The value escaped for the connection's charset, to be placed between single quotes in a statement.
// "" on a connection that is none or not set to GBK, where no statement is sent anyway.
std::string db_escape(const DbConnection& conn, std::string_view value);

// MD5 digest as 32 lower-case hexadecimal characters.
std::string md5_hex(std::string_view bytes);

} // namespace pc
