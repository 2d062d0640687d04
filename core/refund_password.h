#pragma once
// The provider's refund password: six random digits 1 to 9, stored only in its account row and in
// the text file the user saves it to.
#include "core/record_file.h"

#include <random>
#include <string>

namespace pc {

// A generator seeded from the system's random source; one per press of the button.
std::mt19937 seeded_refund_generator();

// Six characters, each a digit from 1 to 9 drawn on its own (0 never occurs).
std::string generate_refund_digits(std::mt19937& generator);

// The file's bytes: "您的退款密码是：" and the password, with no line end.
std::string refund_file_text(const std::string& refund_password);

// The path written to: "" stays "" (nothing is written); otherwise a final ".txt" (byte for byte,
// case included) is taken off and ".txt" is appended.
std::string refund_file_path(const std::string& chosen_path);

// What the user is told when the file could not be written: why, and that the refund password is
// unchanged (nothing is stored without its file).
std::string refund_file_failure_text(const FileWriteFault& fault);

} // namespace pc
