// Control names asked for at run time, and the windows' titles. That every name a handler uses is a
// control of its form is checked by the build: handlers name controls through the headers generated
// from the forms (form::BillsPage::按钮19).
#include "form/LoginWindow.h"
#include "form/MainWindow.h"
#include "form/StaffWindow.h"
#include "runtime/window.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every form's shown window title, by form.
std::map<std::string, std::string> window_titles() {
    std::map<std::string, std::string> titles;
    QDirIterator it(":/forms", {"*.ui"});
    while (it.hasNext()) {
        const std::string form = QFileInfo(it.next()).completeBaseName().toStdString();
        pc::ui::Window* window = pc::ui::Window::load(form);
        EXPECT_NE(window, nullptr) << form;
        if (window == nullptr) {
            continue;
        }
        titles[form] = window->widget()->windowTitle().toStdString();
        delete window->widget();
    }
    return titles;
}

} // namespace

// Asking for an unknown name is reported with the form and the name; asking whether it exists is not.
TEST(ControlNames, UnknownNameIsReportedAndHasControlIsQuiet) {
    std::vector<std::string> reported;
    pc::ui::MissingControlReporter previous =
        pc::ui::set_missing_control_reporter([&reported](const std::string& form, const std::string& name) {
            reported.push_back(form + " " + name);
        });
    pc::ui::Window* login = pc::ui::Window::load(pc::form::LoginWindow::LoginWindow);
    ASSERT_NE(login, nullptr);
    // 按钮99 and 按钮98 are names no form holds: written out, not taken from a form.
    EXPECT_FALSE(login->has_control("按钮99"));
    EXPECT_TRUE(login->has_control(pc::form::LoginWindow::按钮1));
    EXPECT_TRUE(reported.empty());
    login->set_text("按钮99", "x");
    login->on_clicked("按钮98", [] {});
    EXPECT_EQ(reported, (std::vector<std::string>{"LoginWindow 按钮99", "LoginWindow 按钮98"}));
    delete login->widget();
    pc::ui::set_missing_control_reporter(std::move(previous));
}

// No window shows the program's file name in the window list: a form without a caption takes the
// console's name.
TEST(ControlNames, EveryWindowHasAChineseTitle) {
    const std::map<std::string, std::string> titles = window_titles();
    ASSERT_TRUE(titles.count(pc::form::MainWindow::MainWindow) != 0);
    EXPECT_EQ(titles.at(pc::form::MainWindow::MainWindow), "沁付通商家管理平台");
    EXPECT_EQ(titles.at(pc::form::StaffWindow::StaffWindow), "沁付通商家管理平台");
    EXPECT_EQ(titles.at(pc::form::LoginWindow::LoginWindow), "白翎鹊云收银登录");
    for (const auto& [form, title] : titles) {
        // UTF-8: Chinese characters are the bytes of 0x80 and above.
        EXPECT_TRUE(!title.empty() && static_cast<unsigned char>(title[0]) >= 0x80) << form << ": " << title;
    }
}
