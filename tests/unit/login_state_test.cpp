// A worker's copy of the account holds every field of it but the login's connection.
#include "core/login_state.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(LoginState, AccountCopyTakesTheWholeAccountAndNoConnection) {
    LoginState state;
    static_cast<AccountRecord&>(state) = {1, "p", "u", "s", "n", {1, 0, 1, 0, 1}, "m"};
    // A handle that is never used: released before the state goes.
    state.connection = DbConnection(reinterpret_cast<MYSQL*>(1));
    const LoginState copy = account_copy(state);
    EXPECT_EQ(static_cast<const AccountRecord&>(copy), static_cast<const AccountRecord&>(state));
    EXPECT_FALSE(copy.connection);

    clear_account(state);
    EXPECT_EQ(static_cast<const AccountRecord&>(state), AccountRecord{});
    EXPECT_TRUE(state.connection); // the connection is not the account's to clear
    state.connection.release();
}
