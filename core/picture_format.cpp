#include "core/picture_format.h"

#include "core/gbk_text.h"

#include <atomic>
#include <langinfo.h>
#include <locale.h>

namespace pc {
namespace {

// The locale functions write into a 50-character buffer and fail when the text does not fit.
constexpr std::size_t picture_buffer_size = 50;
// A picture shorter than this is taken as "no picture".
constexpr std::size_t min_picture_size = 3;

constexpr const char* month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* day_names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// -1 while no test has chosen the clock.
std::atomic<int> test_24_hour{-1};

std::string two_digits(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

std::string name(const char* full, std::size_t run) {
    std::string text = full;
    return run == 3 ? text.substr(0, 3) : text;
}

// The text of one run of a token letter, or nothing when the letter is not a token of this picture.
std::optional<std::string> date_token(char letter, std::size_t run, const DateTimeFields& f) {
    switch (letter) {
    case 'd':
        if (run >= 3) {
            return name(day_names[f.weekday], run);
        }
        return run == 1 ? std::to_string(f.day) : two_digits(f.day);
    case 'M':
        if (run >= 3) {
            return name(month_names[f.month - 1], run);
        }
        return run == 1 ? std::to_string(f.month) : two_digits(f.month);
    case 'y':
        if (run == 1) {
            return std::to_string(f.year % 100);
        }
        if (run == 2) {
            return two_digits(f.year % 100);
        }
        {
            std::string year = std::to_string(f.year);
            return year.size() < 4 ? std::string(4 - year.size(), '0') + year : year;
        }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> time_token(char letter, std::size_t run, const DateTimeFields& f, bool force_24) {
    int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    switch (letter) {
    case 'h': {
        int hour = force_24 ? f.hour : hour12;
        return run == 1 ? std::to_string(hour) : two_digits(hour);
    }
    case 'H':
        return run == 1 ? std::to_string(f.hour) : two_digits(f.hour);
    case 'm':
        return run == 1 ? std::to_string(f.minute) : two_digits(f.minute);
    case 's':
        return run == 1 ? std::to_string(f.second) : two_digits(f.second);
    case 't': {
        std::string marker = f.hour < 12 ? "AM" : "PM";
        return run == 1 ? marker.substr(0, 1) : marker;
    }
    default:
        return std::nullopt;
    }
}

// Formats one picture. Runs of the same token letter make one token; double-byte characters are
// copied whole, so a trail byte that happens to be a letter is never read as a token.
std::string format_picture(std::string_view picture, const DateTimeFields& f, bool is_time, bool force_24) {
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        char c = picture[i];
        if (is_gbk_lead(picture, i)) {
            out.append(picture.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out.push_back('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                std::size_t width = is_gbk_lead(picture, i) ? 2 : 1;
                out.append(picture.substr(i, width));
                i += width;
            }
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) {
            ++run;
        }
        auto token = is_time ? time_token(c, run, f, force_24) : date_token(c, run, f);
        if (token) {
            out += *token;
            i += run;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out.size() < picture_buffer_size ? out : std::string();
}

} // namespace

std::string format_with_pictures(DateTime value, std::string_view date_picture, std::string_view time_picture,
                                 bool force_24_hours) {
    auto fields = break_date_time(value);
    if (!fields) {
        return {};
    }
    std::string text;
    if (date_picture.size() >= min_picture_size) {
        text += format_picture(date_picture, *fields, false, false);
    }
    if (time_picture.size() >= min_picture_size) {
        text += format_picture(time_picture, *fields, true, force_24_hours);
    }
    return text;
}

bool time_format_is_24_hour(std::string_view format) {
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        std::size_t j = i + 1;
        // Flags, width and the E/O modifiers come between "%" and the conversion.
        while (j < format.size() &&
               std::string_view("_-0^#EO123456789").find(format[j]) != std::string_view::npos) {
            ++j;
        }
        if (j < format.size() && (format[j] == 'I' || format[j] == 'l' || format[j] == 'r')) {
            return false;
        }
        i = j; // "%%" and every other conversion are skipped whole
    }
    return true;
}

bool uses_24_hour_clock() {
    int fixed = test_24_hour.load();
    if (fixed >= 0) {
        return fixed == 1;
    }
    // The user's locale is read from the environment, whatever locale the process has selected; it
    // does not change while the console runs.
    static const bool from_locale = [] {
        locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        if (user == static_cast<locale_t>(nullptr)) {
            return true;
        }
        bool result = time_format_is_24_hour(nl_langinfo_l(T_FMT, user));
        freelocale(user);
        return result;
    }();
    return from_locale;
}

void set_test_24_hour_clock(bool value) {
    test_24_hour.store(value ? 1 : 0);
}

void clear_test_24_hour_clock() {
    test_24_hour.store(-1);
}

} // namespace pc
