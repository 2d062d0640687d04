#include "core/gbk_text.h"
#include "test_database.h"
#include "test_rows.h"

#include <algorithm>
#include <chrono>
#include <mysql.h>
#include <thread>

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class RecordSetTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        pc::test::insert_payment(conn, {.Shopid = "S1",
                                        .Shoppayid = "P1",
                                        .Payclass = gbk("支付宝"),
                                        .Money = "7",
                                        .Time = 1533052800,
                                        .Shopname = "A",
                                        .status = "x"});
        pc::test::insert_payment(conn, {.Shopid = "S2",
                                        .Shoppayid = "P2",
                                        .Payclass = "w",
                                        .Money = "1.5",
                                        .Time = 1533052801,
                                        .Shopname = "B",
                                        .status = "y"});
    }

    RecordSet paylog() {
        EXPECT_TRUE(db_execute(conn, "SELECT Shopid, Shoppayid, Payclass, Money, Time, NULL AS nothing, "
                                     "'' AS empty FROM zqv_shop_paylog ORDER BY Shopid"));
        return db_store_result(conn);
    }
};

} // namespace

TEST_F(RecordSetTest, CursorStartsOnFirstRowAndStaysOnLastAfterTheEnd) {
    RecordSet rs = paylog();
    ASSERT_TRUE(rs);
    EXPECT_EQ(db_row_count(rs), 2);
    std::string text;
    EXPECT_TRUE(db_read_field(rs, "Shopid", text));
    EXPECT_EQ(text, "S1");
    EXPECT_TRUE(db_read_field(rs, "Shopid", text)); // reading does not move the cursor
    EXPECT_EQ(text, "S1");
    EXPECT_TRUE(db_read_field(rs, "Payclass", text));
    EXPECT_EQ(text, gbk("支付宝"));
    EXPECT_TRUE(db_next_row(rs));
    EXPECT_TRUE(db_read_field(rs, 0, text));
    EXPECT_EQ(text, "S2");
    EXPECT_TRUE(db_next_row(rs)); // steps over the last row
    EXPECT_TRUE(db_read_field(rs, 0, text));
    EXPECT_EQ(text, "S2");
    EXPECT_FALSE(db_next_row(rs));
    db_free_result(rs);
    EXPECT_FALSE(rs);
    db_free_result(rs); // freeing none does nothing
}

TEST_F(RecordSetTest, ConversionsByType) {
    RecordSet rs = paylog();
    std::int32_t i = -1;
    double d = -1;
    float f = -1;
    std::string text = "before";
    EXPECT_TRUE(db_read_field(rs, "Money", i));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(db_read_field(rs, "nothing", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(db_read_field(rs, "nothing", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(db_read_field(rs, "nothing", d));
    EXPECT_EQ(d, 0);
    i = -1;
    EXPECT_TRUE(db_read_field(rs, "empty", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(db_read_field(rs, "Time", d));
    EXPECT_EQ(d, 1533052800.0);
    db_next_row(rs);
    EXPECT_TRUE(db_read_field(rs, "Money", i));
    EXPECT_EQ(i, 1); // 1.50 reads as 1
    EXPECT_TRUE(db_read_field(rs, "Money", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
}

TEST_F(RecordSetTest, MissingColumnsAndEmptyResultsLeaveTheVariable) {
    RecordSet rs = paylog();
    std::string text = "kept";
    std::int32_t i = 5;
    EXPECT_FALSE(db_read_field(rs, "shopid", text)); // the result names it Shopid
    EXPECT_FALSE(db_read_field(rs, 99, text));
    EXPECT_FALSE(db_read_field(rs, -1, i));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(i, 5);

    ASSERT_TRUE(db_execute(conn, "SELECT * FROM zqv_shop_paylog WHERE Shopid = 'none'"));
    RecordSet empty = db_store_result(conn);
    ASSERT_TRUE(empty);
    EXPECT_EQ(db_row_count(empty), 0);
    EXPECT_FALSE(db_read_field(empty, "Shopid", text));
    EXPECT_FALSE(db_read_field(empty, 0, i));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(db_next_row(empty));

    RecordSet none;
    EXPECT_EQ(db_row_count(none), 0);
    EXPECT_FALSE(db_read_field(none, 0, text));
    EXPECT_FALSE(db_next_row(none));
}

TEST(StatementBuilders, ExactText) {
    EXPECT_EQ(select_statement("zqv_shop_member", "shopid", "", ""), "select shopid from zqv_shop_member");
    EXPECT_EQ(select_statement("zqv_shop_member", "shopid", "shopname = 'a'", "shopid ASC"),
              "select shopid from zqv_shop_member where shopname = 'a' order by shopid ASC");
    EXPECT_EQ(select_statement("t", "*", "", "x"), "select * from t order by x");
    EXPECT_EQ(insert_statement("t", "a='1',b='2'"), "insert into t set a='1',b='2'");
    EXPECT_EQ(update_statement("t", "a='1'", ""), "update t set a='1'");
    EXPECT_EQ(update_statement("t", "a='1'", "b='2'"), "update t set a='1' where b='2'");
}

TEST_F(DatabaseTest, SelectInsertUpdate) {
    EXPECT_TRUE(
        db_insert(conn, "zqv_shop_member", "shopid='1', shopname='" + gbk("一号店") + "', cj_name='p'"));
    EXPECT_TRUE(db_insert(conn, "zqv_shop_member", "shopid='2', shopname='b', cj_name='p'"));
    RecordSet rs =
        db_select(conn, "zqv_shop_member", "shopid", "shopname = '" + gbk("一号店") + "'", "shopid ASC");
    ASSERT_TRUE(rs);
    EXPECT_EQ(db_row_count(rs), 1);
    // An update without a condition reaches every row; one that matches nothing still succeeds.
    EXPECT_TRUE(db_update(conn, "zqv_shop_member", "huabei=1", ""));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_member WHERE huabei=1"), "2");
    EXPECT_TRUE(db_update(conn, "zqv_shop_member", "huabei=0", "shopid='none'"));
    EXPECT_FALSE(db_select(conn, "no_such_table", "*", "", ""));
}

TEST_F(DatabaseTest, FailedStatementKeepsConnectionAndReportsError) {
    std::string error = "unchanged";
    EXPECT_FALSE(db_last_error(conn, error));
    EXPECT_EQ(error, "unchanged");
    EXPECT_FALSE(db_execute(conn, "SELEKT 1"));
    EXPECT_FALSE(db_store_result(conn));
    EXPECT_TRUE(db_last_error(conn, error));
    EXPECT_NE(error.find("SQL syntax"), std::string::npos);
    EXPECT_EQ(scalar("SELECT 1"), "1");
}

TEST_F(DatabaseTest, StatementsInOneTransactionAreAllOrNothing) {
    std::string failure;
    EXPECT_FALSE(db_execute_all(
        conn,
        {"insert into zqv_shop_member set shopid='1', cj_name='p'", "insert into no_such_table set a=1"},
        &failure));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_member"), "0");
    EXPECT_EQ(failure.rfind(gbk("数据库操作失败："), 0), 0u) << failure;
    EXPECT_NE(failure.find("no_such_table"), std::string::npos);
    EXPECT_TRUE(db_execute_all(conn, {"insert into zqv_shop_member set shopid='1', cj_name='p'",
                                      "insert into zqv_shop_member set shopid='2', cj_name='p'"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_member"), "2");
    EXPECT_FALSE(db_execute_all(DbConnection{}, {"select 1"}, &failure));
    EXPECT_EQ(failure, gbk("数据库连接失败，请检查网络或稍后重试！"));
}

// The console's sessions refuse a value too long for its column instead of cutting it, whatever mode
// the server gives a new session; the server's other modes stay, and the strict mode is not doubled.
TEST_F(DatabaseTest, SessionsAreStrictAndKeepTheServersOtherModes) {
    auto modes = [](const DbConnection& c) { return pc::test::query_scalar(c, "SELECT @@SESSION.sql_mode"); };
    const std::string server = scalar("SELECT @@GLOBAL.sql_mode");
    const std::string own = modes(conn);
    EXPECT_NE((',' + own + ',').find(",STRICT_ALL_TABLES,"), std::string::npos) << own;
    std::size_t from = 0;
    while (from < server.size()) { // every mode of the server's is kept
        const std::size_t comma = std::min(server.find(',', from), server.size());
        EXPECT_NE((',' + own + ',').find(',' + server.substr(from, comma - from) + ','), std::string::npos)
            << server.substr(from, comma - from);
        from = comma + 1;
    }

    struct Case {
        const char* start_mode;
        const char* after;
    };
    const Case cases[] = {
        {"", "STRICT_ALL_TABLES"},
        {"NO_ENGINE_SUBSTITUTION", "STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION"},
        {"STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION", "STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db_execute(conn, std::string("SET SESSION sql_mode = '") + c.start_mode + "'"));
        if (*c.start_mode == '\0') { // the non-strict session cuts: what the strict mode is there for
            ASSERT_TRUE(db_execute(conn, "insert into zqv_shop_member set shopid='0123            X'"));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_member WHERE shopid = '0123'"), "1");
        }
        ASSERT_TRUE(db_use_strict_mode(conn));
        EXPECT_EQ(modes(conn), c.after);
        EXPECT_FALSE(db_execute(conn, "insert into zqv_shop_member set shopid='0124            X'"));
        std::string error;
        EXPECT_TRUE(db_last_error(conn, error));
        EXPECT_NE(error.find("too long"), std::string::npos) << error;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_member"), "1");
    EXPECT_FALSE(db_use_strict_mode(DbConnection{}));
}

// An update that writes what a row already holds still found it, whatever language the server
// speaks its messages in.
TEST_F(DatabaseTest, MatchedRowsCountRowsFoundNotChanged) {
    for (const char* language : {"en_US", "de_DE", "zh_CN"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(db_execute(conn, std::string("SET SESSION lc_messages = '") + language + "'"));
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_member"));
        ASSERT_TRUE(
            db_execute(conn, "insert into zqv_shop_member (shopid, cj_name) values ('1', 'p'), ('2', 'p')"));
        ASSERT_TRUE(db_execute(conn, "update zqv_shop_member set cj_name = 'p' where shopid = '1'"));
        EXPECT_EQ(db_matched_rows(conn), 1);
        ASSERT_TRUE(db_execute(conn, "update zqv_shop_member set cj_name = 'q'"));
        EXPECT_EQ(db_matched_rows(conn), 2);
        ASSERT_TRUE(db_execute(conn, "update zqv_shop_member set cj_name = 'q' where shopid = 'none'"));
        EXPECT_EQ(db_matched_rows(conn), 0);
        ASSERT_TRUE(db_execute(conn, "delete from zqv_shop_member where shopid = '2'"));
        EXPECT_EQ(db_matched_rows(conn), 1);
    }
    EXPECT_EQ(db_matched_rows(DbConnection{}), -1);
}

// A server that stops answering (here: a statement waiting behind another connection's table lock)
// fails the statement at the read time-out and reports it, instead of blocking its caller.
TEST_F(DatabaseTest, SilentServerFailsTheStatementAtTheReadTimeout) {
    DbParams quick = params;
    quick.read_timeout_seconds = 1;
    DbConnection victim = open_database(quick);
    ASSERT_TRUE(victim);
    // Its own lock wait and statement bound would have the server answer first (see
    // LockWaitEndsBeforeTheReadTimeout); a session that reads lists lifts the bound.
    ASSERT_TRUE(db_execute(victim, "SET SESSION lock_wait_timeout = 10"));
    ASSERT_TRUE(db_lift_statement_bound(victim));
    ASSERT_TRUE(db_execute(conn, "LOCK TABLES zqv_shop_member WRITE"));
    EXPECT_FALSE(db_query(victim, "SELECT * FROM zqv_shop_member"));
    EXPECT_EQ(db_failure_text(victim).rfind(gbk("数据库操作失败："), 0), 0u) << db_failure_text(victim);
    EXPECT_TRUE(db_execute(conn, "UNLOCK TABLES"));
}

// Every session waits for a row or table another session holds two thirds of its read time-out, and
// lets a statement run at most halfway from there to the read time-out, so the server undoes the
// statement before the console calls it failed; the failure is told as a busy row, also after the
// rollback of its transaction. (A statement waiting for rows in turn past the bound: WrittenRowsTest.)
TEST_F(DatabaseTest, LockWaitEndsBeforeTheReadTimeout) {
    ASSERT_TRUE(db_execute(conn, "insert into zqv_shop_member set shopid='1', cj_name='p'"));
    const char* row_held = "SELECT * FROM zqv_shop_member WHERE shopid = '1' FOR UPDATE";
    const char* table_locked = "LOCK TABLES zqv_shop_member WRITE";
    struct Case {
        unsigned read_timeout;
        const char* lock_wait;
        const char* statement_bound;
        const char* hold; // run by the holding session
        const char* statement;
    };
    const Case cases[] = {
        {db_read_timeout_seconds, "20", "25.000000", nullptr, nullptr},
        {600, "400", "500.000000", nullptr, nullptr},
        {4, "2", "3.000000", table_locked, "SELECT * FROM zqv_shop_member"},
        {3, "2", "2.500000", row_held, "UPDATE zqv_shop_member SET cj_name = 'q' WHERE shopid = '1'"},
        {2, "1", "1.500000", table_locked, "DELETE FROM zqv_shop_member WHERE shopid = '1'"},
        {1, "0", "0.500000", row_held, "DELETE FROM zqv_shop_member WHERE shopid = '1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read_timeout);
        DbParams session = params;
        session.read_timeout_seconds = c.read_timeout;
        DbConnection writer = open_database(session);
        ASSERT_TRUE(writer);
        EXPECT_EQ(pc::test::query_scalar(writer,
                                         "SELECT CONCAT_WS(',', @@SESSION.innodb_lock_wait_timeout, "
                                         "@@SESSION.lock_wait_timeout, @@SESSION.max_statement_time)"),
                  std::string(c.lock_wait) + "," + c.lock_wait + "," + c.statement_bound);
        if (c.hold == nullptr) {
            continue;
        }
        ASSERT_TRUE(db_execute(conn, "start transaction"));
        ASSERT_TRUE(db_execute(conn, c.hold));
        RecordSet held = db_store_result(conn);
        ASSERT_TRUE(db_begin(writer));
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(db_execute(writer, c.statement));
        // Given up at the short read time-out's lock wait; not a benchmark.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10));
        EXPECT_TRUE(db_row_was_busy(writer));
        EXPECT_EQ(db_failure_text(writer), gbk("数据库操作失败：") + db_row_busy_text());
        EXPECT_EQ(with_busy_row_reason(gbk("添加失败！！"), writer),
                  gbk("添加失败！！") + "\n" + db_row_busy_text());
        EXPECT_TRUE(db_rollback(writer));
        EXPECT_TRUE(db_row_was_busy(writer));
        held.reset();
        ASSERT_TRUE(db_execute(conn, "rollback"));
        ASSERT_TRUE(db_execute(conn, "UNLOCK TABLES"));
        // Given up by the server, the write does not land once the row is free.
        EXPECT_EQ(scalar("SELECT cj_name FROM zqv_shop_member WHERE shopid = '1'"), "p");
        EXPECT_TRUE(db_execute(writer, "SELECT 1"));
        RecordSet one = db_store_result(writer);
        EXPECT_FALSE(db_row_was_busy(writer));
    }
    EXPECT_EQ(with_busy_row_reason(gbk("添加失败！！"), conn), gbk("添加失败！！"));
}

// A statement that runs past the session's bound is given up by the server and told as busy; a
// session that reads lists lifts the bound and gets what the same statement returns, within the read
// time-out (here 4 s: a bound of 3 s; the statement takes 3.3 s).
TEST_F(DatabaseTest, ListReadSessionLiftsTheStatementBound) {
    DbParams session = params;
    session.read_timeout_seconds = 4;
    DbConnection bounded = open_database(session);
    ASSERT_TRUE(bounded);
    EXPECT_FALSE(db_query(bounded, "SELECT SLEEP(3.3)"));
    EXPECT_TRUE(db_row_was_busy(bounded));
    EXPECT_EQ(db_failure_text(bounded), gbk("数据库操作失败：") + db_row_busy_text());
    DbConnection list_reader = open_database(session);
    ASSERT_TRUE(db_lift_statement_bound(list_reader));
    EXPECT_EQ(pc::test::query_scalar(list_reader, "SELECT @@SESSION.max_statement_time"), "0.000000");
    EXPECT_EQ(pc::test::query_scalar(list_reader, "SELECT SLEEP(3.3)"), "0");
    EXPECT_FALSE(db_lift_statement_bound(DbConnection{}));
}

// A change whose first statement must find its row stands only when it did.
TEST_F(DatabaseTest, ChangeOnARowIsUndoneWhenTheRowIsGone) {
    ASSERT_TRUE(db_execute(conn, "insert into zqv_shop_member set shopid='1', cj_name='p'"));
    const std::vector<std::string> release = {"UPDATE zqv_shop_member SET cj_name = 'p' WHERE shopid = '1'",
                                              "insert into zqv_shop_member set shopid='2', cj_name='p'"};
    const std::vector<std::string> gone = {"DELETE FROM zqv_shop_member WHERE shopid = '9'",
                                           "insert into zqv_shop_member set shopid='3', cj_name='p'"};
    std::string failure;
    EXPECT_EQ(db_execute_all_on_row(conn, gone, &failure), DbChange::unmatched);
    EXPECT_EQ(db_execute_all_on_row(conn, release, &failure), DbChange::applied); // matched, not changed
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_member"), "1,2");
    EXPECT_EQ(db_execute_all_on_row(conn, {"DELETE FROM no_such_table"}, &failure), DbChange::failed);
    EXPECT_NE(failure.find("no_such_table"), std::string::npos);
    // db_execute_all keeps a first statement that found nothing.
    EXPECT_TRUE(db_execute_all(conn, gone));
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_member"), "1,2,3");
}

TEST(DatabaseNone, EveryOperationFailsQuietly) {
    DbConnection none;
    EXPECT_FALSE(db_execute(none, "SELECT 1"));
    EXPECT_FALSE(db_store_result(none));
    EXPECT_FALSE(db_select(none, "t", "*", "", ""));
    EXPECT_FALSE(db_insert(none, "t", "a=1"));
    EXPECT_FALSE(db_update(none, "t", "a=1", ""));
    std::string error = "kept";
    EXPECT_FALSE(db_last_error(none, error));
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(db_escape(none, "x"), "");
    db_close(none);
    db_close(none);
}

TEST(DatabaseConnect, UnreachableServerGivesNone) {
    // A port on loopback where nothing listens: refused at once.
    DbConnection conn = open_database(DbParams{"127.0.0.1", "u", "p", "qinfutong", 1});
    EXPECT_FALSE(conn);
}

TEST_F(DatabaseTest, ConnectionIsGbkAndClosesOnce) {
    EXPECT_STREQ(mysql_character_set_name(conn.handle()), "gbk");
    EXPECT_EQ(scalar("SELECT @@character_set_client"), "gbk");
    db_close(conn);
    EXPECT_FALSE(conn);
    db_close(conn);
}

TEST_F(DatabaseTest, ConnectAndCloseFromTwoThreads) {
    auto work = [this] {
        for (int i = 0; i < 5; ++i) {
            DbConnection c = open_database(params);
            EXPECT_TRUE(c);
            db_close(c);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
}

// Values spliced into statements go through the connection's escaping inside quotes. With session
// tracking switched off the server never tells the client a "set names" happened, so only a charset
// set through the client library keeps escaping multi-byte safe: BF 27 must not turn into a GBK
// character followed by a bare quote.
TEST_F(DatabaseTest, EscapedValuesAreStoredAndFoundAsTyped) {
    DbConnection raw = db_connect(params.host, params.user, params.password, params.database, params.port);
    ASSERT_TRUE(raw);
    ASSERT_TRUE(db_execute(raw, "SET SESSION session_track_system_variables=''"));
    ASSERT_TRUE(db_use_gbk(raw));
    ASSERT_TRUE(pc::test::insert_merchant(raw, {.shopid = "other", .shopname = "other"}));
    // Bytes kept exactly: a binary column takes even the bytes that are no GBK text.
    ASSERT_TRUE(db_execute(raw, "CREATE TEMPORARY TABLE probe (id VARCHAR(8), v VARBINARY(64))"));
    const std::string values[] = {"\xBF\x27 OR 1=1 -- ", "it's", "back\\slash", "\xBF\x5C", "'\\'",
                                  gbk("一号店")};
    int n = 0;
    for (const auto& value : values) {
        std::string id = "v" + std::to_string(n++);
        ASSERT_TRUE(db_execute(raw, "INSERT INTO probe (id, v) VALUES ('" + id + "', '" +
                                        db_escape(raw, value) + "')"))
            << id << ": " << mysql_error(raw.handle());
        ASSERT_TRUE(db_execute(raw, "SELECT id, v FROM probe WHERE v = '" + db_escape(raw, value) + "'"));
        RecordSet rs = db_store_result(raw);
        EXPECT_EQ(db_row_count(rs), 1) << id;
        std::string found;
        db_read_field(rs, "v", found);
        EXPECT_EQ(found, value) << id;
    }
    // The same statement shape on a GBK text column: the value is one quoted value, never SQL, so
    // the search finds nothing instead of every row.
    ASSERT_TRUE(db_execute(raw, "SELECT shopid FROM zqv_shop_member WHERE shopname = '" +
                                    db_escape(raw, values[0]) + "'"));
    RecordSet rs = db_store_result(raw);
    EXPECT_EQ(db_row_count(rs), 0);
}

TEST(Md5, LowerCaseHex) {
    EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5_hex("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(md5_hex("\xD6\xD0"), md5_hex(std::string("\xD6\xD0"))); // GBK bytes, no terminator
    EXPECT_EQ(md5_hex("a").size(), 32u);
}

// A connection the server has dropped is opened again once, with the session the first one had: the
// same charset (escaping stays multi-byte safe) and the same session settings.
TEST_F(DatabaseTest, DroppedConnectionIsReopenedWithItsSession) {
    const std::string session = "SELECT CONCAT_WS('|', @@character_set_client, @@character_set_connection, "
                                "@@character_set_results, @@SESSION.sql_mode, "
                                "@@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout, "
                                "@@SESSION.max_statement_time)";
    DbConnection used = open_database(params);
    ASSERT_TRUE(used);
    const std::string first_session = pc::test::query_scalar(used, session);
    const std::string first_id = pc::test::query_scalar(used, "SELECT CONNECTION_ID()");

    // Still answering: kept as it is.
    ASSERT_TRUE(db_reopen_if_dropped(used, params));
    EXPECT_EQ(pc::test::query_scalar(used, "SELECT CONNECTION_ID()"), first_id);

    // Killed from a second connection, as a server restart or wait_timeout would end it.
    ASSERT_TRUE(db_execute(conn, "KILL " + first_id));
    ASSERT_TRUE(db_reopen_if_dropped(used, params));
    const std::string second_id = pc::test::query_scalar(used, "SELECT CONNECTION_ID()");
    EXPECT_FALSE(second_id.empty());
    EXPECT_NE(second_id, first_id);
    EXPECT_EQ(pc::test::query_scalar(used, session), first_session);
    EXPECT_EQ(first_session.substr(0, 12), "gbk|gbk|gbk|");
    EXPECT_EQ(first_session.substr(first_session.size() - 16), "|20|20|25.000000");
    EXPECT_EQ(db_escape(used, "\xBF\x27"), db_escape(conn, "\xBF\x27"));
    EXPECT_FALSE(db_escape(used, "\xBF\x27").empty());

    // One that never opened is opened; one that cannot reach the server is none, and said as such.
    DbConnection never;
    EXPECT_TRUE(db_reopen_if_dropped(never, params));
    DbParams unreachable = params;
    unreachable.port = 1;
    ASSERT_TRUE(db_execute(conn, "KILL " + pc::test::query_scalar(used, "SELECT CONNECTION_ID()")));
    EXPECT_FALSE(db_reopen_if_dropped(used, unreachable));
    EXPECT_FALSE(used);
    EXPECT_EQ(db_failure_text(used), gbk("数据库连接失败，请检查网络或稍后重试！"));
}
