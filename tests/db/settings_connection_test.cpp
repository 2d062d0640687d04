#include "core/settings.h"
#include "test_database.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

// The settings of the process, put back after each test.
class SettingsConnectionTest : public DatabaseTest {
  protected:
    Settings saved = app_settings();

    void TearDown() override { app_settings() = saved; }

    // Connection attempts the server has seen, failed ones included.
    std::string attempts() {
        return scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                      "WHERE VARIABLE_NAME = 'CONNECTIONS'");
    }
};

} // namespace

// A console.ini whose port is not a port lets no connection be tried, not even to the server the
// other settings name; the other kinds connect.
TEST_F(SettingsConnectionTest, ABadPortTriesNoConnection) {
    struct Case {
        DatabaseSettingsFault fault;
        bool connects;
    };
    for (const Case& c :
         {Case{DatabaseSettingsFault::bad_port, false}, Case{DatabaseSettingsFault::no_section, true},
          Case{DatabaseSettingsFault::none, true}}) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        app_settings().database = params;
        app_settings().database_fault = c.fault;
        const std::string before = attempts();
        DbConnection opened = open_database();
        EXPECT_EQ(static_cast<bool>(opened), c.connects);
        DbConnection reopened;
        EXPECT_EQ(reopen_database_if_dropped(reopened), c.connects);
        EXPECT_EQ(static_cast<bool>(reopened), c.connects);
        EXPECT_EQ(attempts() == before, !c.connects);
    }
}
