/*
 * Checks the GBK sentences shown when writing a file fails: system_error_text maps an errno value
 * to one sentence, several values sharing it, and file_write_failure_reason adds that the
 * same-named file was left unchanged only when its flag says there was one.
 */
#include "core/file_error_text.h"
#include "core/gbk_text.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace pc;

// Every error a save or an export meets has its own Chinese sentence; anything else a general one
// with the error's number. No text is the system's English.
TEST(FileErrorText, EachErrorOfASaveHasItsChineseSentence) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "磁盘空间不足。"},
        {EDQUOT, "磁盘空间不足。"},
        {EACCES, "没有写入该文件夹的权限，请另选保存位置。"},
        {EPERM, "没有写入该文件夹的权限，请另选保存位置。"},
        {EROFS, "该文件夹所在的磁盘是只读的，请另选保存位置。"},
        {ENAMETOOLONG, "文件名太长，请换一个短一些的文件名。"},
        {ENOENT, "保存的文件夹不存在。"},
        {ENOTDIR, "保存的文件夹不存在。"},
        {EISDIR, "已有同名的文件夹，请换一个文件名。"},
        {EIO, "系统错误（错误号 5）。"},
        {EMFILE, "系统错误（错误号 24）。"},
        {9999, "系统错误（错误号 9999）。"},
    };
    for (const auto& c : cases) {
        const std::string text = gbk_to_utf8(system_error_text(c.error));
        EXPECT_EQ(text, c.text) << c.error;
        // Each sentence, turned into UTF-8, must match and hold neither the system's own message
        // nor any ASCII letter; errors without a sentence of their own, 9999 among them, get the
        // general one with the number.
        EXPECT_EQ(text.find(std::strerror(c.error)), std::string::npos) << c.error;
        for (const char ch : text) {
            EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << c.text;
        }
    }
}

TEST(FileErrorText, TheEarlierFileIsNamedOnlyWhenThereWasOne) {
    EXPECT_EQ(file_write_failure_reason({ENOSPC, false}), gbk("磁盘空间不足。"));
    EXPECT_EQ(file_write_failure_reason({ENOSPC, true}), gbk("磁盘空间不足。原有的同名文件未被改动。"));
    EXPECT_EQ(file_write_failure_reason({EROFS, true}),
              gbk("该文件夹所在的磁盘是只读的，请另选保存位置。原有的同名文件未被改动。"));
    EXPECT_EQ(file_write_failure_reason({ENAMETOOLONG, false}), gbk("文件名太长，请换一个短一些的文件名。"));
}
