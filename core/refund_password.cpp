/*
 * Makes the refund password and its saved file: a freshly seeded generator draws six digits, the
 * file holds a GBK label and them, and a failed write yields a GBK message.
 */
#include "core/refund_password.h"

#include "core/file_error_text.h"
#include "core/gbk_text.h"

namespace pc {

std::mt19937 seeded_refund_generator() {
    std::random_device source;
    // Eight draws fill the seed sequence, so the generator's state rests on more than one 32-bit
    // value.
    std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
    return std::mt19937(seed);
}

std::string generate_refund_digits(std::mt19937& generator) {
    std::uniform_int_distribution<int> digit(1, 9);
    std::string digits;
    for (int i = 0; i < 6; ++i) {
        digits.push_back(static_cast<char>('0' + digit(generator)));
    }
    return digits;
}

std::string refund_file_text(const std::string& refund_password) {
    return gbk("您的退款密码是：") + refund_password;
}

std::string refund_file_path(const std::string& chosen_path) {
    if (chosen_path.empty()) {
        return {};
    }
    constexpr std::string_view extension = ".txt";
    std::string path = chosen_path;
    // Example: "a.txt" gives "a.txt" and "a" gives "a.txt", but "a.TXT" gives "a.TXT.txt".
    if (path.size() >= extension.size() && path.ends_with(extension)) {
        path.erase(path.size() - extension.size());
    }
    return path + std::string(extension);
}

std::string refund_file_failure_text(const FileWriteFault& fault) {
    return gbk("写出失败：") + file_write_failure_reason(fault) +
           gbk("退款密码没有更改，请再次点击获取密码！");
}

} // namespace pc
