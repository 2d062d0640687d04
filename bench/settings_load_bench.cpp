// How long the start-up takes to read console.ini at the largest size it accepts (1 MiB) through the
// settings loading (load_settings: the file read, parsed and every setting looked up), for the shapes
// a file of that size can take: the console's settings followed by blank lines (the most lines a file
// can hold), each of its sections holding thousands of other keys before its own, and thousands of
// other sections before them. Printed beside each: the file's bytes read alone (ini_load), as a floor.
// Target: a median of at most 0.25 s for each shape. Times are the median of the runs, with their min
// and max.
// Usage: settings_load_bench [folder] [runs]   (default: the system's temporary folder, 7 runs)
#include "bench_support.h"
#include "core/ini_file.h"
#include "core/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace pc;
namespace fs = std::filesystem;

namespace {

constexpr double kTargetSeconds = 0.25;

struct Section {
    const char* name;
    std::vector<const char*> keys; // "key=value"
};

// Every setting the console reads, with a value that differs from its default.
const std::vector<Section>& console_settings() {
    static const std::vector<Section> sections = {
        {"database", {"host=db.example", "port=3307", "user=console", "password=secret"}},
        {"web",
         {"version_url=http://v.example/fuwu.php", "announcement_url=http://a.example/gg.php",
          "download_page_url=https://d.example/", "qr_service_url=http://q.example/qr/qr.php",
          "payment_page_url=http://p.example/qr_pay/pay.php"}},
        {"alipay",
         {"auth_host=https://auth.example", "app_id=2021000000000000", "auth_redirect=https://r.example/"}},
        {"wechat",
         {"default_wx_appid=wx0000000000000000", "default_wx_mch_id=1234567890", "default_wx_key=k"}},
        {"merchant", {"default_password=123456"}},
        {"receipt", {"heading=H", "support_phone=400-123-4567"}},
    };
    return sections;
}

std::string section_text(const Section& section, const std::string& before_keys) {
    std::string text = "[" + std::string(section.name) + "]\n" + before_keys;
    for (const char* key : section.keys) {
        text += std::string(key) + "\n";
    }
    return text;
}

// Cut or padded with a comment to exactly the largest size the console reads.
std::string at_largest_size(std::string text) {
    text.resize(ini_file_max_bytes - 1, ';');
    return text + "\n";
}

struct Shape {
    const char* name;
    std::string text;
};

std::vector<Shape> shapes() {
    const auto& sections = console_settings();
    std::string settings;
    for (const Section& section : sections) {
        settings += section_text(section, "");
    }
    std::string blank_lines = settings;
    blank_lines.append(ini_file_max_bytes, '\n');
    blank_lines.resize(ini_file_max_bytes);

    // Other keys first in every section, so that a reader that stops at the first match of a name
    // still passes them all.
    const std::size_t per_section = (ini_file_max_bytes - settings.size()) / sections.size();
    std::string keys;
    for (const Section& section : sections) {
        std::string others;
        for (int n = 0; others.size() + 24 < per_section; ++n) {
            others += "other_key_" + std::to_string(n) + "=value\n";
        }
        keys += section_text(section, others);
    }

    std::string other_sections;
    for (int n = 0; other_sections.size() + settings.size() + 16 < ini_file_max_bytes; ++n) {
        other_sections += "[other_" + std::to_string(n) + "]\n";
    }
    return {{"blank lines", blank_lines},
            {"thousands of keys per section", at_largest_size(keys)},
            {"thousands of sections before", at_largest_size(other_sections + settings)}};
}

std::size_t line_count(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Whether the settings loading read every setting of the file.
bool read_everything(const Settings& s) {
    return s.file_state == IniFileState::read && s.database_fault == DatabaseSettingsFault::none &&
           s.database.host == "db.example" && s.database.port == 3307 && s.database.password == "secret" &&
           s.payment_page_url == "http://p.example/qr_pay/pay.php" &&
           s.alipay_auth_redirect == "https://r.example/" && s.default_wx_key == "k" &&
           s.merchant_default_password == "123456" && s.support_phone == "400-123-4567";
}

} // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 7;
    const fs::path folder = base / ("settings_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "console.ini").string();

    std::printf("console.ini of %zu bytes, %d runs of each shape\n", ini_file_max_bytes, runs);
    bool ok = true;
    for (const Shape& shape : shapes()) {
        pc::bench::require(shape.text.size() == ini_file_max_bytes, "a file of the largest size");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << shape.text;
        std::vector<double> loads;
        std::vector<double> reads;
        bool complete = true;
        for (int r = 0; r < runs; ++r) {
            Settings loaded;
            loads.push_back(pc::bench::time_once([&] { loaded = load_settings(folder.string()); }));
            complete = complete && read_everything(loaded);
            std::string bytes;
            reads.push_back(pc::bench::time_once([&] { ini_load(path, bytes); }));
        }
        std::printf("%s (%zu lines)\n", shape.name, line_count(shape.text));
        pc::bench::print_spread("  bytes read alone (floor)", pc::bench::spread_of(reads));
        ok = pc::bench::report_seconds("  settings loaded", loads, kTargetSeconds) && ok;
        if (!complete) {
            std::printf("  settings read: NOT ALL\n");
            ok = false;
        }
    }
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
