#include "reporting/bills.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/text_number.h"
#include "core/time_text.h"

#include <cmath>

namespace pc {
namespace {

constexpr std::size_t list_columns = 11;

// The condition piece of each class choice; it ends with the merchant name's opening quote.
std::optional<std::string> condition_piece(BillsSubList list, PayClassChoice choice) {
    const std::string status = list == BillsSubList::paid ? "status='已支付'" : "status!='已支付'";
    auto with_class = [&](const char* pay_class) {
        return gbk(" and " + status + " and Payclass='" + pay_class + "' and shopname = '");
    };
    switch (choice) {
    case PayClassChoice::alipay:
        return with_class("支付宝");
    case PayClassChoice::wechat:
        return with_class("微信支付");
    case PayClassChoice::every:
        return gbk(" and " + status + " and shopname = '");
    case PayClassChoice::alipay_6:
        return with_class("支付宝6期");
    case PayClassChoice::alipay_12:
        return with_class("支付宝12期");
    case PayClassChoice::long_pay:
        if (list == BillsSubList::paid) {
            return with_class("龙支付");
        }
        return std::nullopt;
    case PayClassChoice::none:
        break;
    }
    return std::nullopt;
}

// Two decimals, half away from zero, after a nudge of 1e-12 so that products such as 0.005 that
// land a hair below the half still round up.
double round_fee(double product) {
    if (product == 0) {
        return 0;
    }
    double z = std::fabs(product) * 100 + 1e-12;
    double n = std::floor(z);
    double rounded = (z - n >= 0.5 ? n + 1 : n) / 100;
    return product < 0 ? -rounded : rounded;
}

std::string text_field(const RecordSet& rs, const char* column) {
    std::string value;
    db_read_field(rs, column, value);
    return value;
}

// Runs the statement and makes one list row of each result row, in the server's order.
template <typename MakeRow>
ListRows collect_rows(const DbConnection& conn, const std::string& statement, MakeRow make_row) {
    RecordSet rs = db_query(conn, statement);
    ListRows rows;
    const auto n = db_row_count(rs);
    rows.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        rows.push_back(make_row(rs));
        db_next_row(rs);
    }
    db_free_result(rs);
    return rows;
}

} // namespace

PayClassChoice pay_class_choice(const bool (&selected)[6]) {
    static constexpr PayClassChoice order[] = {PayClassChoice::alipay,    PayClassChoice::wechat,
                                               PayClassChoice::every,     PayClassChoice::alipay_6,
                                               PayClassChoice::alipay_12, PayClassChoice::long_pay};
    for (int i = 0; i < 6; ++i) {
        if (selected[i]) {
            return order[i];
        }
    }
    return PayClassChoice::none;
}

std::optional<std::string> build_bills_statement(const DbConnection& conn, BillsSubList list,
                                                 PayClassChoice choice, const std::string& start_unix,
                                                 const std::string& end_unix, const std::string& shopname,
                                                 const LoginState& state) {
    std::optional<std::string> piece = condition_piece(list, choice);
    if (!piece) {
        return std::nullopt;
    }
    return "SELECT * FROM zqv_shop_paylog WHERE Time between " + start_unix + " and " + end_unix + *piece +
           db_escape(conn, shopname) + "' and Shopid IN (" + own_shopids_subquery(conn, state) + ")";
}

std::string build_refund_statement(const DbConnection& conn, const std::string& start_box,
                                   const std::string& end_box, const std::string& shopid,
                                   const LoginState& state) {
    return "SELECT * FROM lanxiu_refund_log WHERE refund_time between '" + db_escape(conn, start_box) +
           "' and '" + db_escape(conn, end_box) + "' and shopid = '" + db_escape(conn, shopid) +
           "' and shopid IN (" + own_shopids_subquery(conn, state) + ")";
}

std::optional<std::string> fee_text(const std::string& amount, const std::string& pay_class,
                                    const FeeRates& rates) {
    float rate = 0;
    if (pay_class == gbk("微信支付")) {
        rate = rates.wechat_rate;
    } else if (pay_class == gbk("支付宝")) {
        rate = rates.alipay_rate;
    } else {
        return std::nullopt;
    }
    double product = text_to_number(amount) * static_cast<double>(rate);
    return double_to_text(round_fee(product));
}

std::string shopid_for_shopname(const DbConnection& conn, const std::string& shopname,
                                const LoginState& state) {
    RecordSet rs = db_select(conn, "zqv_shop_member", "shopid",
                             "shopname = '" + db_escape(conn, shopname) + "' AND " + role_filter(conn, state),
                             "shopid ASC");
    std::string shopid = text_field(rs, "shopid");
    db_free_result(rs);
    return shopid;
}

ListRows payment_list_rows(const DbConnection& conn, const std::string& statement, const FeeRates& rates) {
    return collect_rows(conn, statement, [&rates](const RecordSet& rs) {
        std::vector<std::string> cells(list_columns);
        cells[0] = text_field(rs, "Shopid");
        cells[1] = text_field(rs, "Payclass");
        cells[2] = text_field(rs, "Shoppayid");
        cells[3] = text_field(rs, "Money");
        cells[4] = fee_text(cells[3], cells[1], rates).value_or("");
        cells[5] = format_pay_time(text_field(rs, "Time"));
        cells[6] = text_field(rs, "Name");
        cells[7] = text_field(rs, "Shopname");
        cells[8] = text_field(rs, "Workid");
        cells[10] = text_field(rs, "status");
        return cells;
    });
}

ListRows refund_list_rows(const DbConnection& conn, const std::string& statement, const FeeRates& rates) {
    return collect_rows(conn, statement, [&rates](const RecordSet& rs) {
        std::vector<std::string> cells(list_columns);
        cells[0] = text_field(rs, "shopid");
        cells[1] = text_field(rs, "pay_class");
        cells[2] = text_field(rs, "out_trade_no");
        cells[3] = text_field(rs, "pay_money");
        cells[4] = fee_text(cells[3], cells[1], rates).value_or("");
        cells[5] = text_field(rs, "pay_time");
        cells[10] = gbk("已退款");
        return cells;
    });
}

} // namespace pc
