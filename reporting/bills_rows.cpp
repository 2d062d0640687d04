// The rows of the bills lists, read from the server row by row and packed as they arrive.
#include "core/gbk_text.h"
#include "core/time_text.h"
#include "reporting/bills.h"

#include <array>
#include <cstring>
#include <mysql.h>

namespace pc {
namespace {

constexpr std::size_t list_columns = 11;

// An unbuffered result: each row comes off the connection when it is asked for, so only one row of
// the result is in memory at a time. Its columns are found by name once.
class StreamedResult {
  public:
    StreamedResult(const DbConnection& conn, const std::string& statement) : conn_(conn.handle()) {
        if (db_execute(conn, statement)) {
            result_ = mysql_use_result(conn_);
        }
    }
    StreamedResult(const StreamedResult&) = delete;
    StreamedResult& operator=(const StreamedResult&) = delete;
    ~StreamedResult() {
        if (result_ != nullptr) {
            mysql_free_result(result_);
        }
    }

    bool is_open() const { return result_ != nullptr; }

    // The position of the column named exactly `name`; -1 when the result has none, and then the
    // first such name is kept as missing_column().
    int column(const char* name) {
        const unsigned count = mysql_num_fields(result_);
        const MYSQL_FIELD* fields = mysql_fetch_fields(result_);
        for (unsigned i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].name, name) == 0) {
                return static_cast<int>(i);
            }
        }
        if (missing_column_.empty()) {
            missing_column_ = name;
        }
        return -1;
    }
    const std::string& missing_column() const { return missing_column_; }

    // Steps to the next row; false at the end and when the connection fails (then failed() is true).
    bool next() {
        row_ = mysql_fetch_row(result_);
        lengths_ = row_ == nullptr ? nullptr : mysql_fetch_lengths(result_);
        return row_ != nullptr;
    }
    bool failed() const { return mysql_errno(conn_) != 0; }

    // A field's text up to its first NUL byte; NULL and a missing column read as "".
    std::string_view text(int column) const {
        if (column < 0 || row_[column] == nullptr) {
            return {};
        }
        const char* bytes = row_[column];
        return {bytes, ::strnlen(bytes, lengths_[column])};
    }

  private:
    MYSQL* conn_ = nullptr;
    MYSQL_RES* result_ = nullptr;
    MYSQL_ROW row_ = nullptr;
    unsigned long* lengths_ = nullptr;
    std::string missing_column_;
};

using Cells = std::array<std::string_view, list_columns>;

// Reads every row of the statement's result into packed rows of eleven cells. `make_filler` looks
// up the result's columns once and gives the function that sets one row's cells from the result's
// current row. A result that lacks one of those columns (a renamed column, say) is a failed query,
// not a list of empty amounts and zero fees: no row is read.
template <typename MakeFiller>
std::optional<PackedRows> read_rows(const DbConnection& conn, const std::string& statement,
                                    std::string& failure, MakeFiller make_filler) {
    StreamedResult result(conn, statement);
    if (!result.is_open()) {
        failure = db_failure_text(conn);
        return std::nullopt;
    }
    auto filler = make_filler(result);
    if (!result.missing_column().empty()) {
        failure = bills_missing_column_text(result.missing_column());
        return std::nullopt;
    }
    PackedRows rows;
    Cells cells{}; // views into the current row and the filler's own texts
    while (result.next()) {
        cells.fill({});
        filler(result, cells);
        rows.append(cells.data(), cells.size());
    }
    if (result.failed()) {
        failure = db_failure_text(conn);
        return std::nullopt;
    }
    return rows;
}

// The positions of the columns that both kinds of order rows show first.
struct OrderColumns {
    int shopid, pay_class, order_no, money;
};

// Columns 0 to 4: shop id, payment class, order number, amount as stored, and the fee, whose text
// is kept in `fee` until the row is packed.
void fill_order_cells(const StreamedResult& row, const OrderColumns& at, const FeeRates& rates,
                      std::string& fee, Cells& cells) {
    cells[0] = row.text(at.shopid);
    cells[1] = row.text(at.pay_class);
    cells[2] = row.text(at.order_no);
    cells[3] = row.text(at.money);
    fee = fee_text(cells[3], cells[1], rates).value_or(std::string());
    cells[4] = fee;
}

} // namespace

std::string bills_missing_column_text(std::string_view column) {
    return gbk("数据库操作失败：查询结果中没有") + std::string(column) + gbk("列");
}

std::optional<PackedRows> payment_list_rows(const DbConnection& conn, const std::string& statement,
                                            const FeeRates& rates, std::string& failure) {
    return read_rows(conn, statement, failure, [&rates](StreamedResult& result) {
        const OrderColumns order{result.column("Shopid"), result.column("Payclass"),
                                 result.column("Shoppayid"), result.column("Money")};
        const int at_time = result.column("Time");
        const int at_name = result.column("Name");
        const int at_shopname = result.column("Shopname");
        const int at_work_id = result.column("Workid");
        const int at_status = result.column("status");
        return [=, &rates, fee = std::string(), time = std::string()](const StreamedResult& row,
                                                                      Cells& cells) mutable {
            fill_order_cells(row, order, rates, fee, cells);
            time = format_pay_time(row.text(at_time));
            cells[5] = time;
            cells[6] = row.text(at_name);
            cells[7] = row.text(at_shopname);
            cells[8] = row.text(at_work_id);
            cells[10] = row.text(at_status);
        };
    });
}

std::optional<PackedRows> refund_list_rows(const DbConnection& conn, const std::string& statement,
                                           const FeeRates& rates, std::string& failure) {
    return read_rows(conn, statement, failure, [&rates](StreamedResult& result) {
        const OrderColumns order{result.column("shopid"), result.column("pay_class"),
                                 result.column("out_trade_no"), result.column("pay_money")};
        const int at_time = result.column("pay_time");
        return [=, &rates, fee = std::string(),
                refunded = std::string_view(gbk("已退款"))](const StreamedResult& row, Cells& cells) mutable {
            fill_order_cells(row, order, rates, fee, cells);
            cells[5] = row.text(at_time);
            cells[10] = refunded;
        };
    });
}

} // namespace pc
