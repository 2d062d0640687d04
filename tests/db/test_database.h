#pragma once
// The database server of the test run: scripts/test starts it and names it in PC_TEST_DB_* variables.
#include "core/database.h"
#include "core/login_state.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace pc::test {

inline bool test_database_params(DbParams& params) {
    const char* host = std::getenv("PC_TEST_DB_HOST");
    if (host == nullptr) {
        return false;
    }
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v == nullptr ? "" : v);
    };
    params.host = host;
    params.port = static_cast<unsigned>(std::atoi(env("PC_TEST_DB_PORT").c_str()));
    params.user = env("PC_TEST_DB_USER");
    params.password = env("PC_TEST_DB_PASSWORD");
    params.database = "qinfutong";
    return true;
}

// Skips (or, under scripts/test, fails) a test when no server was named.
#define PC_REQUIRE_TEST_DATABASE(params)                                                                     \
    do {                                                                                                     \
        if (!::pc::test::test_database_params(params)) {                                                     \
            if (std::getenv("PC_REQUIRE_DB") != nullptr) {                                                   \
                FAIL() << "PC_TEST_DB_HOST is not set";                                                      \
            }                                                                                                \
            GTEST_SKIP() << "no test database (run scripts/test)";                                           \
        }                                                                                                    \
    } while (0)

// The first column of the first row of a statement's result ("" when there is none).
inline std::string query_scalar(const DbConnection& conn, const std::string& statement) {
    std::string value;
    if (db_execute(conn, statement)) {
        RecordSet rs = db_store_result(conn);
        db_read_field(rs, 0, value);
    }
    return value;
}

// The accounts tests log in as: a provider's main account, or one of its sub-accounts.
inline LoginState main_account_of(const std::string& provider) {
    LoginState state;
    state.is_main_account = 1;
    state.provider_name = provider;
    return state;
}

inline LoginState sub_account_of(const std::string& provider, const std::string& sub_user) {
    LoginState state;
    state.is_main_account = 0;
    state.provider_name = provider;
    state.sub_user = sub_user;
    return state;
}

// A fixture with an open GBK connection and the tables emptied.
class DatabaseTest : public ::testing::Test {
  protected:
    DbParams params;
    DbConnection conn;

    void SetUp() override {
        PC_REQUIRE_TEST_DATABASE(params);
        conn = open_database(params);
        ASSERT_TRUE(conn) << "cannot connect to the test database";
        for (const char* table :
             {"zqv_admin_member", "zqv_shop_sub_admin", "zqv_shop_member", "zqv_shop_tools",
              "zqv_shop_sub_member", "zqv_shop_paylog", "zqv_shop_code", "lanxiu_refund_log"}) {
            ASSERT_TRUE(db_execute(conn, std::string("DELETE FROM ") + table));
        }
    }

    std::string scalar(const std::string& statement) { return query_scalar(conn, statement); }
};

} // namespace pc::test
