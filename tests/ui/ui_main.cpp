// Window tests run the real forms on Qt's offscreen platform, set up as the program sets itself up:
// Chinese locale, Qt's Chinese texts and the Chinese face the forms are laid out for, and the wait
// cursor while the window thread waits for the database. A control name that the window does not hold
// fails the test that asked for it.
#include "runtime/app.h"
#include "runtime/wait_cursor.h"
#include "runtime/window.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    pc::ui::use_chinese_texts();
    pc::ui::show_wait_cursor_during_database_waits();
    pc::ui::set_missing_control_reporter([](const std::string& form, const std::string& name) {
        ADD_FAILURE() << "no control named " << name << " in " << form;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
