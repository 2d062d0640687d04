#pragma once
// A bare MariaDB Connector/C client for the benchmarks' floors: a plain connection in the console's
// charset and statements run on it with the client library's own calls, nothing of the console's
// database layer in between. Every field of every row is read, as the console reads them.
#include "bench_support.h"

#include <cstdint>
#include <mysql.h>
#include <string>

namespace pc::bench {

// Where a floor leaves the sum of what it read, so that no reading is optimised away.
inline volatile std::uint64_t read_sink = 0;

// Reads every field of the row: its length and each of its bytes go into `sink`, so that none of
// them is left unread.
inline void touch_fields(MYSQL_ROW row, const unsigned long* lengths, unsigned fields, std::uint64_t& sink) {
    for (unsigned i = 0; i < fields; ++i) {
        sink += lengths[i];
        for (unsigned long b = 0; row[i] != nullptr && b < lengths[i]; ++b) {
            sink += static_cast<unsigned char>(row[i][b]);
        }
    }
}

class BareConnection {
  public:
    // Connects to the server named in `params`, its character set GBK as the console's connections
    // have it; exits when that fails.
    explicit BareConnection(const DbParams& params) : mysql_(mysql_init(nullptr)) {
        require(mysql_ != nullptr &&
                    mysql_real_connect(mysql_, params.host.c_str(), params.user.c_str(),
                                       params.password.c_str(), params.database.c_str(), params.port, nullptr,
                                       0) != nullptr &&
                    mysql_set_character_set(mysql_, "gbk") == 0,
                "bare client connection");
    }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;
    ~BareConnection() { mysql_close(mysql_); }

    // Runs a statement that gives no rows (a SET, say); exits when it fails.
    void execute(const std::string& statement) {
        require(mysql_real_query(mysql_, statement.data(), statement.size()) == 0 &&
                    mysql_field_count(mysql_) == 0,
                "bare client statement");
    }

    // Runs the statement and calls `on_row(row, lengths, fields)` for each row of its result, which is
    // stored whole first (mysql_store_result) or, `streamed`, read off the connection row by row
    // (mysql_use_result). Gives the number of rows; exits when the statement fails.
    template <typename OnRow> std::int64_t rows(const std::string& statement, bool streamed, OnRow on_row) {
        require(mysql_real_query(mysql_, statement.data(), statement.size()) == 0, "bare client statement");
        MYSQL_RES* result = streamed ? mysql_use_result(mysql_) : mysql_store_result(mysql_);
        require(result != nullptr, "bare client result");
        const unsigned fields = mysql_num_fields(result);
        std::int64_t count = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            on_row(row, mysql_fetch_lengths(result), fields);
            ++count;
        }
        require(mysql_errno(mysql_) == 0, "bare client rows");
        mysql_free_result(result);
        return count;
    }

    // The same reading every field of every row and nothing more.
    std::int64_t read_every_field(const std::string& statement, bool streamed) {
        std::uint64_t sink = 0;
        const std::int64_t count =
            rows(statement, streamed, [&sink](MYSQL_ROW row, const unsigned long* lengths, unsigned fields) {
                touch_fields(row, lengths, fields, sink);
            });
        read_sink = sink;
        return count;
    }

  private:
    MYSQL* mysql_;
};

} // namespace pc::bench
