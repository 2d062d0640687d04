#pragma once
// Puts the process under a locale that writes the decimal point as a comma (de_DE.UTF-8), for
// numbers only, as the console runs for a user whose LC_NUMERIC says so: Qt's start-up takes the
// user's locale for the whole process. The C locale's numeric part and the C++ global locale's are
// both switched, and both are put back when the guard goes. scripts/setup generates the locale;
// where it is missing, ready() is false and the test is skipped.
#include <clocale>
#include <gtest/gtest.h>
#include <locale>
#include <stdexcept>
#include <string>

namespace pc::testing {

class CommaLocale {
  public:
    CommaLocale() : saved_c_(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            try {
                std::locale::global(std::locale(std::locale(), name, std::locale::numeric));
            } catch (const std::runtime_error&) {
                continue;
            }
            std::setlocale(LC_NUMERIC, name);
            break;
        }
    }
    ~CommaLocale() {
        std::locale::global(saved_cpp_);
        std::setlocale(LC_NUMERIC, saved_c_.c_str());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // True when printf would now write 50.5 as "50,5".
    static bool ready() { return std::string(std::localeconv()->decimal_point) == ","; }

  private:
    std::string saved_c_;
    std::locale saved_cpp_;
};

} // namespace pc::testing

// Switches to the comma locale for the rest of the scope, or skips the test where it cannot be had.
#define PC_USE_COMMA_LOCALE(guard)                                                                           \
    ::pc::testing::CommaLocale guard;                                                                        \
    if (!guard.ready()) {                                                                                    \
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";              \
    }
