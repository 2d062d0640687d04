#include "reporting/bills.h"

#include "core/gbk_text.h"
#include "core/merchant_cache.h"
#include "core/text_number.h"
#include "core/time_text.h"

#include <cmath>
#include <cstdint>

namespace pc {
namespace {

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

// The fee in hundredths, two decimals half away from zero, after a nudge of 1e-12 so that products
// such as 0.005 that land a hair below the half still round up; the sign is the product's.
double fee_hundredths(double product) {
    if (product == 0) {
        return 0;
    }
    double z = std::fabs(product) * 100 + 1e-12;
    double n = std::floor(z);
    return z - n >= 0.5 ? n + 1 : n;
}

// The fee as "%.13g" writes hundredths/100: for fewer than 10^11 hundredths that is exactly the
// integer part and the hundredths without trailing zeros, written here directly because a long
// list asks for a fee on most rows; larger or odd values go through the general formatter.
std::string fee_text_of(double hundredths, bool negative) {
    if (!(hundredths < 1e11)) {
        return double_to_text((negative ? -hundredths : hundredths) / 100);
    }
    const auto cents = static_cast<std::uint64_t>(hundredths);
    std::string text = negative ? "-" : "";
    text += std::to_string(cents / 100);
    if (const auto fraction = static_cast<unsigned>(cents % 100); fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            text += static_cast<char>('0' + fraction % 10);
        }
    }
    return text;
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

bool bills_choice_has_statement(BillsSubList list, PayClassChoice choice) {
    return condition_piece(list, choice).has_value();
}

std::optional<std::string> build_bills_statement(const DbConnection& conn, BillsSubList list,
                                                 PayClassChoice choice, const std::string& start_unix,
                                                 const std::string& end_unix, const std::string& shopname,
                                                 const std::string& shopid) {
    std::optional<std::string> piece = condition_piece(list, choice);
    if (!piece) {
        return std::nullopt;
    }
    return "SELECT * FROM zqv_shop_paylog WHERE Time between " + start_unix + " and " + end_unix + *piece +
           db_escape(conn, shopname) + "' and Shopid = '" + db_escape(conn, shopid) + "'";
}

std::string build_refund_statement(const DbConnection& conn, const std::string& start_box,
                                   const std::string& end_box, const std::string& shopid) {
    return "SELECT * FROM lanxiu_refund_log WHERE refund_time between '" + db_escape(conn, start_box) +
           "' and '" + db_escape(conn, end_box) + "' and shopid = '" + db_escape(conn, shopid) + "'";
}

std::optional<std::string> fee_text(std::string_view amount, std::string_view pay_class,
                                    const FeeRates& rates) {
    // Looked up once: a long list asks for every row's fee.
    static const std::string& wechat = gbk("微信支付");
    static const std::string& alipay = gbk("支付宝");
    float rate = 0;
    if (pay_class == wechat) {
        rate = rates.wechat_rate;
    } else if (pay_class == alipay) {
        rate = rates.alipay_rate;
    } else {
        return std::nullopt;
    }
    const double product = text_to_number(amount) * static_cast<double>(rate);
    return fee_text_of(fee_hundredths(product), product < 0);
}

std::optional<bool> bills_merchant_still_owned(const DbConnection& conn, const LoginState& state,
                                               const std::string& shopid) {
    MerchantCache chosen;
    chosen.entries.push_back({shopid, "", "", ""});
    const auto owned = merchants_still_owned(conn, state, chosen);
    if (!owned) {
        return std::nullopt;
    }
    return owned->left_out.empty();
}

} // namespace pc
