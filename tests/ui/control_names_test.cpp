// Every control name a handler or page binder passes exists in a form it works on: a misspelt name
// would bind or change nothing. The names are read from the handler sources themselves: literals
// given to a by-name operation of a window, and literals shaped like a control name (a control
// kind the forms use, then its number) wherever they stand, tables included.
#include "runtime/window.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QWidget>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Every form's control names (its own name included), by form; each window's shown title beside.
std::map<std::string, Names> form_control_names(std::map<std::string, std::string>* titles = nullptr) {
    std::map<std::string, Names> forms;
    QDirIterator it(":/forms", {"*.ui"});
    while (it.hasNext()) {
        const std::string form = QFileInfo(it.next()).completeBaseName().toStdString();
        pc::ui::Window* window = pc::ui::Window::load(form);
        EXPECT_NE(window, nullptr) << form;
        if (window == nullptr) {
            continue;
        }
        if (titles != nullptr) {
            (*titles)[form] = window->widget()->windowTitle().toStdString();
        }
        Names& names = forms[form];
        names.insert(window->widget()->objectName().toStdString());
        for (const QWidget* w : window->widget()->findChildren<QWidget*>()) {
            names.insert(w->objectName().toStdString());
        }
        delete window->widget();
    }
    return forms;
}

// The control kinds the forms number their controls by: 按钮 of 按钮19, 超级列表框 of 超级列表框7.
Names control_kinds(const std::map<std::string, Names>& forms) {
    static const std::regex numbered(R"(^([^0-9A-Za-z_]+)[0-9]+$)");
    Names kinds;
    for (const auto& [form, names] : forms) {
        for (const std::string& name : names) {
            std::smatch m;
            if (std::regex_match(name, m, numbered)) {
                kinds.insert(m[1]);
            }
        }
    }
    return kinds;
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The control names a handler source uses.
Names used_names(const std::string& source, const Names& kinds) {
    static const std::regex by_name_call(
        R"((?:\.|->)(?:text|set_text|set_enabled|is_enabled|set_visible|is_control_visible|set_focus|)"
        R"(is_checked|set_checked|combo_\w+|list_\w+|tab_\w+|set_link|link_\w+|on_clicked|on_left_press|)"
        R"(on_left_release|on_right_click|on_double_click|on_key|on_char|on_item_chosen|press|key|)"
        R"re(right_click|control|embed)\(\s*"([^"]+)")re");
    static const std::regex literal(R"re("([^"\\]+)")re");
    static const std::regex numbered(R"(^([^0-9A-Za-z_]+)[0-9]+$)");
    Names names;
    for (std::sregex_iterator it(source.begin(), source.end(), by_name_call), end; it != end; ++it) {
        names.insert((*it)[1]);
    }
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
        const std::string text = (*it)[1];
        std::smatch m;
        if (std::regex_match(text, m, numbered) && kinds.count(m[1]) != 0) {
            names.insert(text);
        }
    }
    return names;
}

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The forms a handler source works on: those it loads itself, and those whose window it is handed
// under the form's own name (`ui::Window& login` is LoginWindow's).
Names handled_forms(const std::string& source, const std::map<std::string, Names>& forms) {
    static const std::regex load(R"re(Window::load\(\s*"(\w+)"\))re");
    static const std::regex handed(R"(ui::Window\s*[&*]\s*(\w+))");
    Names handled;
    for (std::sregex_iterator it(source.begin(), source.end(), load), end; it != end; ++it) {
        handled.insert((*it)[1]);
    }
    for (std::sregex_iterator it(source.begin(), source.end(), handed), end; it != end; ++it) {
        const std::string parameter = lower((*it)[1]);
        for (const auto& [form, names] : forms) {
            if (lower(form).rfind(parameter, 0) == 0 && lower(form) != parameter) {
                handled.insert(form);
            }
        }
    }
    return handled;
}

bool is_handler_source(const fs::path& path) {
    static const std::regex glue(R"(.*_(window|page|popup|ui)\.cpp$)");
    return std::regex_match(path.filename().string(), glue);
}

} // namespace

// A handler works on the forms it loads or is handed, and on the main window with its embedded pages
// (every form named *Page), which the pages' binders and the windows that refresh its lists address.
TEST(ControlNames, EveryNameAHandlerUsesIsInItsForms) {
    const std::map<std::string, Names> forms = form_control_names();
    ASSERT_TRUE(forms.count("MainWindow") != 0);
    const Names kinds = control_kinds(forms);
    ASSERT_TRUE(kinds.count("按钮") != 0 && kinds.count("超级列表框") != 0);

    Names main_window = forms.at("MainWindow");
    for (const auto& [form, names] : forms) {
        if (form.size() > 4 && form.compare(form.size() - 4, 4, "Page") == 0) {
            main_window.insert(names.begin(), names.end());
        }
    }

    int handlers = 0;
    for (const char* folder : {"app", "core", "reporting", "admin", "net"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(PC_SOURCE_DIR) / folder)) {
            if (!is_handler_source(entry.path())) {
                continue;
            }
            ++handlers;
            const std::string source = file_text(entry.path());
            Names reachable = main_window;
            for (const std::string& form : handled_forms(source, forms)) {
                ASSERT_TRUE(forms.count(form) != 0) << entry.path() << " loads an unknown form " << form;
                reachable.insert(forms.at(form).begin(), forms.at(form).end());
            }
            for (const std::string& name : used_names(source, kinds)) {
                EXPECT_TRUE(reachable.count(name) != 0)
                    << entry.path().lexically_relative(PC_SOURCE_DIR) << " uses " << name
                    << ", which none of its forms holds";
            }
        }
    }
    EXPECT_GT(handlers, 20);
}

// Asking for an unknown name is reported with the form and the name; asking whether it exists is not.
TEST(ControlNames, UnknownNameIsReportedAndHasControlIsQuiet) {
    std::vector<std::string> reported;
    pc::ui::MissingControlReporter previous =
        pc::ui::set_missing_control_reporter([&reported](const std::string& form, const std::string& name) {
            reported.push_back(form + " " + name);
        });
    pc::ui::Window* login = pc::ui::Window::load("LoginWindow");
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->has_control("按钮99"));
    EXPECT_TRUE(login->has_control("按钮1"));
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
    std::map<std::string, std::string> titles;
    form_control_names(&titles);
    ASSERT_TRUE(titles.count("MainWindow") != 0);
    EXPECT_EQ(titles.at("MainWindow"), "沁付通商家管理平台");
    EXPECT_EQ(titles.at("StaffWindow"), "沁付通商家管理平台");
    EXPECT_EQ(titles.at("LoginWindow"), "白翎鹊云收银登录");
    for (const auto& [form, title] : titles) {
        // UTF-8: Chinese characters are the bytes of 0x80 and above.
        EXPECT_TRUE(!title.empty() && static_cast<unsigned char>(title[0]) >= 0x80) << form << ": " << title;
    }
}
