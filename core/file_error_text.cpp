/*
 * Turns a system error number into a GBK sentence for the user, grouping related errno values
 * under one sentence and falling back to a sentence carrying the number.
 */
#include "core/file_error_text.h"

#include "core/gbk_text.h"
#include "core/text_number.h"

#include <cerrno>

namespace pc {

std::string system_error_text(int error) {
    switch (error) {
    // A full disk and an exhausted quota both read as lack of space.
    case ENOSPC:
    case EDQUOT:
        return gbk("磁盘空间不足。");
    case EACCES:
    case EPERM:
        return gbk("没有写入该文件夹的权限，请另选保存位置。");
    case EROFS:
        return gbk("该文件夹所在的磁盘是只读的，请另选保存位置。");
    case ENAMETOOLONG:
        return gbk("文件名太长，请换一个短一些的文件名。");
    case ENOENT:
    case ENOTDIR:
        return gbk("保存的文件夹不存在。");
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
        return gbk("已有同名的文件夹，请换一个文件名。");
    default:
        return gbk("系统错误（错误号 ") + int_to_text(error) + gbk("）。");
    }
}

std::string file_write_failure_reason(const FileWriteFault& fault) {
    std::string reason = system_error_text(fault.error);
    if (fault.earlier_file) {
        reason += gbk("原有的同名文件未被改动。");
    }
    return reason;
}

} // namespace pc
