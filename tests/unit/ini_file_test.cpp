#include "core/gbk_text.h"
#include "core/ini_file.h"
#include "core/settings.h"

#include "temp_folder.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace pc;
using namespace pc::testing;
namespace fs = std::filesystem;

TEST(IniFile, ReadIgnoresCaseAndMissingReadsEmpty) {
    TempFolder dir;
    auto file = (dir.path / "a.ini").string();
    write_whole_file(file, "; note\r\n[Other]\r\nzhifubao=1\r\n[SXF]\r\n ZhiFuBao = 0.38 \r\nweixin=\r\n");
    EXPECT_EQ(ini_read(file, "sxf", "zhifubao"), "0.38");
    EXPECT_EQ(ini_read(file, "sxf", "weixin"), "");
    EXPECT_EQ(ini_read(file, "sxf", "missing"), "");
    EXPECT_EQ(ini_read(file, "nosection", "zhifubao"), "");
    EXPECT_EQ(ini_read((dir.path / "none.ini").string(), "sxf", "zhifubao"), "");
}

// The reading rules, in one file: which of repeated sections and keys is read, what is no key, and
// letter case in GBK names.
TEST(IniFile, ReadingRules) {
    const std::string text = "top=before any section\n"
                             "[Web]\n"
                             "; a comment\n"
                             "url = http://h/p?a=b&c=d\n"
                             "quoted=\"  kept  \"\n"
                             "single='x'\n"
                             "half=\"x\n"
                             "Dup=first\n"
                             "dup=second\n"
                             "=no key\n"
                             "[web]\n"
                             "url=from a later section of the name\n"
                             "late=ignored\n"
                             "[\xB0\x41]\n" // a GBK name whose second byte is the letter A
                             "k=gbk\n";
    const IniDocument ini(text);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"web", "URL", "http://h/p?a=b&c=d"},
        {"web", "quoted", "  kept  "},
        {"web", "single", "x"},
        {"web", "half", "\"x"},
        {"web", "dup", "first"},
        {"web", "late", ""},
        {"web", "", ""},
        {"", "top", ""},
        {"\xB0\x41", "k", "gbk"},
        {"\xB0\x61", "k", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        EXPECT_EQ(ini.value(c.section, c.key), c.value);
    }
    EXPECT_TRUE(ini.has_section("WEB"));
    EXPECT_FALSE(ini.has_section("top"));
    // Every section and key is kept in file order, the repeated ones too.
    std::vector<std::string> parsed;
    for (const IniSection& section : ini.sections()) {
        for (const IniKey& key : section.keys) {
            parsed.push_back(section.name + "." + key.name);
        }
    }
    EXPECT_EQ(parsed, (std::vector<std::string>{"Web.url", "Web.quoted", "Web.single", "Web.half", "Web.Dup",
                                                "Web.dup", "web.url", "web.late", "\xB0\x41.k"}));
}

// A write goes where a read looks: over the key that is read (the line then takes the name as the
// caller writes it), or else into the first section of the name, after its last line that is not blank.
TEST(IniFile, WriteGoesWhereTheReadingLooks) {
    TempFolder dir;
    auto file = (dir.path / "x.ini").string();
    write_whole_file(file, "[s]\nk=1\nk=2\n\n[S]\nn=3\n");
    EXPECT_TRUE(ini_write(file, "S", "n", "4"));
    EXPECT_TRUE(ini_write(file, "s", "K", "5"));
    EXPECT_EQ(read_whole_file(file), "[s]\nK=5\nk=2\nn=4\n\n[S]\nn=3\n");
    EXPECT_EQ(ini_read(file, "s", "n"), "4");
}

TEST(IniFile, WriteCreatesFileAndSection) {
    TempFolder dir;
    auto file = (dir.path / "sxf.ini").string();
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", "0.38"));
    EXPECT_TRUE(ini_write(file, "sxf", "weixin", "0.6"));
    EXPECT_EQ(read_whole_file(file), "[sxf]\r\nzhifubao=0.38\r\nweixin=0.6\r\n");
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", ""));
    EXPECT_EQ(read_whole_file(file), "[sxf]\r\nzhifubao=\r\nweixin=0.6\r\n");
}

TEST(IniFile, WriteKeepsEveryOtherLine) {
    TempFolder dir;
    auto file = (dir.path / "x.ini").string();
    write_whole_file(file, "; comment\n[a]\nk=1\n\n[SXF]\nweixin=0.6\n\n[b]\nz=2\n");
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", "\xA3\xB0\xA3\xAE\xA3\xB6")); // GBK bytes as typed
    EXPECT_TRUE(ini_write(file, "c", "n", "3"));
    EXPECT_EQ(
        read_whole_file(file),
        "; "
        "comment\n[a]\nk=1\n\n[SXF]\nweixin=0.6\nzhifubao=\xA3\xB0\xA3\xAE\xA3\xB6\n\n[b]\nz=2\n[c]\nn=3\n");
    EXPECT_EQ(ini_read(file, "sxf", "zhifubao"), "\xA3\xB0\xA3\xAE\xA3\xB6");
}

TEST(IniFile, WriteToUnwritableFolderFails) {
    EXPECT_FALSE(ini_write("/nonexistent-folder/x.ini", "s", "k", "v"));
}

// console.ini and sxf.ini of every kind a folder can hold under that name: only a regular file of at
// most 1 MiB is read, without blocking; anything else is unreadable, said at start-up (as is a file
// that is not there), and never replaced by a write.
TEST(SettingsFile, KindsOfFileUnderTheName) {
    const std::string settings = "[database]\r\nhost=db.example\r\n";
    auto padded = [&settings](std::size_t size) {
        return settings + std::string(size - settings.size(), ';');
    };
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> make;
        IniFileState state;
        const char* host;
    };
    const Case cases[] = {
        {"regular", [&](const fs::path& p) { write_whole_file(p, settings); }, IniFileState::read,
         "db.example"},
        {"byte-order mark", [&](const fs::path& p) { write_whole_file(p, "\xEF\xBB\xBF" + settings); },
         IniFileState::read, "db.example"},
        {"exactly 1 MiB", [&](const fs::path& p) { write_whole_file(p, padded(ini_file_max_bytes)); },
         IniFileState::read, "db.example"},
        {"link to a regular file",
         [&](const fs::path& p) {
             write_whole_file(p.string() + ".real", settings);
             fs::create_symlink(p.string() + ".real", p);
         },
         IniFileState::read, "db.example"},
        {"missing", [](const fs::path&) {}, IniFileState::missing, "127.0.0.1"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         IniFileState::unreadable, "127.0.0.1"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, IniFileState::unreadable,
         "127.0.0.1"},
        {"2 MiB", [&](const fs::path& p) { write_whole_file(p, padded(2 * ini_file_max_bytes)); },
         IniFileState::unreadable, "127.0.0.1"},
        {"1 MiB and one byte",
         [&](const fs::path& p) { write_whole_file(p, padded(ini_file_max_bytes + 1)); },
         IniFileState::unreadable, "127.0.0.1"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, IniFileState::unreadable,
         "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder dir;
        const fs::path file = dir.path / "console.ini";
        c.make(file);
        const Settings loaded = load_settings(dir.folder());
        EXPECT_EQ(loaded.file_state, c.state);
        EXPECT_EQ(loaded.database.host, c.host);
        EXPECT_EQ(settings_file_warning(loaded).has_value(), c.state != IniFileState::read);

        // The same kinds as sxf.ini: a write goes in only where the file could be read whole.
        std::error_code ec;
        const auto type_before = fs::symlink_status(file, ec).type();
        const bool written = ini_write(file.string(), "sxf", "weixin", "0.6");
        EXPECT_EQ(written, c.state != IniFileState::unreadable);
        if (c.state == IniFileState::unreadable) {
            EXPECT_EQ(fs::symlink_status(file, ec).type(), type_before);
            if (fs::is_regular_file(fs::symlink_status(file, ec))) {
                EXPECT_GT(fs::file_size(file), ini_file_max_bytes);
            }
        } else {
            const std::string after = read_whole_file(file);
            EXPECT_TRUE(after.ends_with("[sxf]\r\nweixin=0.6\r\n"));
            EXPECT_EQ(after.starts_with(settings) || after.starts_with("\xEF\xBB\xBF" + settings),
                      c.state == IniFileState::read);
        }
        // Nothing but the file (and what the case put beside it) is left in the folder.
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "console.ini" || name == "console.ini.real") << name;
        }
    }
}

TEST(SettingsFile, ByteOrderMarkIsKeptWhenWritten) {
    TempFolder dir;
    const std::string file = dir.file("sxf.ini");
    write_whole_file(file, "\xEF\xBB\xBF[sxf]\r\nzhifubao=0.38\r\n");
    EXPECT_EQ(ini_read(file, "sxf", "zhifubao"), "0.38");
    EXPECT_TRUE(ini_write(file, "sxf", "weixin", "0.6"));
    EXPECT_EQ(read_whole_file(file), "\xEF\xBB\xBF[sxf]\r\nzhifubao=0.38\r\nweixin=0.6\r\n");
}

// What lies beside the file under the name a fixed temporary file would have had is never written
// through, and is left as it was.
TEST(SettingsFile, WriteNeverGoesThroughANameBesideIt) {
    TempFolder dir;
    const std::string file = dir.file("sxf.ini");
    const fs::path victim = dir.path / "victim";
    write_whole_file(victim, "keep");
    fs::create_symlink(victim, dir.path / "sxf.ini.tmp");
    ASSERT_EQ(::mkfifo(dir.file("sxf.ini.part").c_str(), 0600), 0);
    EXPECT_TRUE(ini_write(file, "sxf", "zhifubao", "0.38"));
    EXPECT_EQ(read_whole_file(file), "[sxf]\r\nzhifubao=0.38\r\n");
    EXPECT_EQ(read_whole_file(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(dir.path / "sxf.ini.tmp"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path)) {
        ++entries;
    }
    EXPECT_EQ(entries, 4); // sxf.ini, victim, the link and the pipe: no temporary file left
}

// What console.ini's [database] section holds: a port is a whole number from 1 to 65535, 3306 when
// empty or left out; anything else, and a missing section, is said at start-up, naming the setting,
// and a bad port lets no connection be tried.
TEST(SettingsFile, DatabaseSectionAndPortKinds) {
    struct Case {
        const char* content;
        unsigned port;    // 0: none to connect to
        const char* says; // in the start-up warning, "" for none
    };
    const char* bad_port = "[database] 节的 port 须为 1 到 65535 之间的整数";
    const Case cases[] = {
        {"[database]\r\nhost=h\r\nport=3307\r\n", 3307, ""},
        {"[database]\r\nhost=h\r\n", 3306, ""},
        {"[database]\r\nport=\r\n", 3306, ""},
        {"[DATABASE]\r\nport= 1 \r\n", 1, ""},
        {"[database]\r\nport=65535\r\n", 65535, ""},
        {"[database]\r\nport=065535\r\n", 65535, ""},
        {"[database]\r\nport=65536\r\n", 0, bad_port},
        {"[database]\r\nport=100047\r\n", 0, bad_port},
        {"[database]\r\nport=4294967297\r\n", 0, bad_port},
        {"[database]\r\nport=0\r\n", 0, bad_port},
        {"[database]\r\nport=-1\r\n", 0, bad_port},
        {"[database]\r\nport=+3306\r\n", 0, bad_port},
        {"[database]\r\nport=abc\r\n", 0, bad_port},
        {"[database]\r\nport=33 06\r\n", 0, bad_port},
        {"[database]\r\nport=3306.0\r\n", 0, bad_port},
        {"[databse]\r\nhost=h\r\nport=3307\r\n", 3306, "console.ini 中没有 [database] 节"},
        {"", 3306, "console.ini 中没有 [database] 节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempFolder dir;
        write_whole_file(dir.path / "console.ini", c.content);
        const Settings loaded = load_settings(dir.folder());
        EXPECT_EQ(loaded.database.port, c.port);
        EXPECT_EQ(database_settings_usable(loaded), c.port != 0);
        const std::optional<std::string> warning = settings_file_warning(loaded);
        ASSERT_EQ(warning.has_value(), *c.says != '\0');
        if (warning) {
            EXPECT_NE(warning->find(gbk(c.says)), std::string::npos) << gbk_to_utf8(*warning);
        }
    }
}
