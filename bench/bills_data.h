#pragma once
// Orders generated for the bills benchmarks, shaped like real ones: order numbers of 28 digits,
// amounts with two decimals, the five payment classes in turn, one order a second. Every merchant
// belongs to provider "p". Rows go in as multi-row INSERTs of 5,000.
#include "bench_support.h"
#include "core/gbk_text.h"
#include "runtime/window.h"

#include <string>

namespace pc::bench {

inline constexpr const char* bills_start_box = "2018-08-01 00:00:00";
inline constexpr const char* bills_end_box = "2018-12-31 23:59:59";
// 2018-08-01 00:00:00 at UTC+8, the first second of the range, and a time a year before it.
inline constexpr long long bills_range_start = 1533052800;
inline constexpr long long before_bills_range = 1501516800;

// Empties the tables the bills lists read (TRUNCATE: a million rows go at once).
inline void empty_bills_tables(const DbConnection& conn) {
    for (const char* table : {"zqv_shop_member", "zqv_shop_paylog", "lanxiu_refund_log"}) {
        require(db_execute(conn, std::string("TRUNCATE TABLE ") + table), "emptying the tables");
    }
}

// A merchant of provider "p"; `shopname` in UTF-8.
inline void add_bills_merchant(const DbConnection& conn, const std::string& shopid, const char* shopname) {
    require(db_execute(conn, "INSERT INTO zqv_shop_member (shopid, shopname, cj_name) VALUES ('" + shopid +
                                 "', '" + gbk(shopname) + "', 'p')"),
            "merchant");
}

// `count` paid orders of the merchant, one a second from `first_time`; `first_number` makes the order
// numbers differ from those of other calls.
inline void add_paid_orders(const DbConnection& conn, const std::string& shopid, const char* shopname,
                            long long first_time, int count, long long first_number = 0) {
    const char* classes[] = {"支付宝", "微信支付", "支付宝", "支付宝6期", "龙支付"};
    const char* names[] = {"张三", "李四", "王五"};
    const std::string name = gbk(shopname);
    const std::string paid = gbk("已支付");
    constexpr int batch = 5000;
    for (int first = 0; first < count; first += batch) {
        std::string statement =
            "INSERT INTO zqv_shop_paylog (Shopid, Shoppayid, Payclass, Money, Time, Shopname, "
            "Workid, Name, status) VALUES ";
        for (int i = first; i < std::min(count, first + batch); ++i) {
            const std::string order = "2018080100000000" + std::to_string(100000000000LL + first_number + i);
            statement += std::string(i == first ? "" : ",") + "('" + shopid + "', '" + order + "', '" +
                         gbk(classes[i % 5]) + "', " + std::to_string(1 + i % 997) + "." +
                         std::to_string(10 + i % 90) + ", " + std::to_string(first_time + i) + ", '" + name +
                         "', '" + std::to_string(1000 + i % 7) + "', '" + gbk(names[i % 3]) + "', '" + paid +
                         "')";
        }
        require(db_execute(conn, statement), "paid orders");
    }
}

// One merchant 一号店 (S0001) with `count` paid orders from the start of the range.
inline void generate_paid_orders(const DbConnection& conn, int count) {
    empty_bills_tables(conn);
    add_bills_merchant(conn, "S0001", "一号店");
    add_paid_orders(conn, "S0001", "一号店", bills_range_start, count);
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
