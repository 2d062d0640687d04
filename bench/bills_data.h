#pragma once
// Paid orders generated for the bills benchmarks: one merchant 一号店 (S0001) of provider "p", and
// `count` paid rows one second apart from 2018-08-01 00:00:00 (UTC+8), shaped like real ones: order
// numbers of 28 digits, amounts with two decimals, the five payment classes in turn.
#include "bench_support.h"
#include "core/gbk_text.h"
#include "runtime/window.h"

#include <string>

namespace pc::bench {

inline constexpr const char* bills_start_box = "2018-08-01 00:00:00";
inline constexpr const char* bills_end_box = "2018-12-31 23:59:59";

inline void generate_paid_orders(const DbConnection& conn, int count) {
    for (const char* table : {"zqv_shop_member", "zqv_shop_paylog", "lanxiu_refund_log"}) {
        require(db_execute(conn, std::string("DELETE FROM ") + table), "emptying the tables");
    }
    require(db_execute(conn, "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ('S0001', '" +
                                 gbk("一号店") + "', 'p')"),
            "merchant");
    const char* classes[] = {"支付宝", "微信支付", "支付宝", "支付宝6期", "龙支付"};
    const char* names[] = {"张三", "李四", "王五"};
    constexpr int batch = 5000;
    for (int first = 0; first < count; first += batch) {
        std::string statement =
            "INSERT INTO zqv_shop_paylog (Shopid, Shoppayid, Payclass, Money, Time, Shopname, "
            "Workid, Name, status) VALUES ";
        for (int i = first; i < std::min(count, first + batch); ++i) {
            const std::string order = "2018080100000000" + std::to_string(100000000000LL + i);
            statement += std::string(i == first ? "" : ",") + "('S0001', '" + order + "', '" +
                         gbk(classes[i % 5]) + "', " + std::to_string(1 + i % 997) + "." +
                         std::to_string(10 + i % 90) + ", " + std::to_string(1533052800 + i) + ", '" +
                         gbk("一号店") + "', '" + std::to_string(1000 + i % 7) + "', '" + gbk(names[i % 3]) +
                         "', '" + gbk("已支付") + "')";
        }
        require(db_execute(conn, statement), "paid orders");
    }
}

// A connection to the benchmark's server holding `count` generated paid orders.
inline DbConnection paid_orders_database(int count) {
    DbConnection conn = open_database(bench_database());
    require(conn.is_open(), "connection");
    generate_paid_orders(conn, count);
    return conn;
}

// The bills page set to list every generated paid order: the time range, 全部类型, the paid sub-tab.
inline void choose_all_paid_orders(ui::Window& main) {
    main.set_text("开始时间框", bills_start_box);
    main.set_text("结束时间框", bills_end_box);
    main.set_checked("单选框3", true);
    main.tab_select("高级选择夹1", 0);
}

} // namespace pc::bench
