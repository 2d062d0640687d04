#pragma once
// What the user is told (GBK) when the system refuses a file. Every file error that reaches a
// message goes through this one table, so the user reads Chinese and never the system's own
// (English) words.
#include "core/record_file.h"

#include <string>

namespace pc {

// One sentence for a system error number that a save or an export can meet: no space, no
// permission, a read-only disk, a name too long, a folder gone, a folder of the file's name; any
// other error is a general sentence with its number.
std::string system_error_text(int error);

// Why a file could not be written: the error's sentence, then that the earlier file of that name was
// not changed, only when there was one. Callers put what failed before it.
std::string file_write_failure_reason(const FileWriteFault& fault);

} // namespace pc
