#include "core/refund_password.h"

#include "core/gbk_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

std::mt19937 seeded_refund_generator() {
    std::random_device source;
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
    if (path.size() >= extension.size() && path.ends_with(extension)) {
        path.erase(path.size() - extension.size());
    }
    return path + std::string(extension);
}

bool file_write_all(const std::string& path, const std::string& bytes) {
    // Written to a new file beside the target and renamed over it once every byte is down: a failed
    // write leaves an earlier file of that name whole. The new file is created for its owner only
    // (mkstemp), so the rename leaves the target readable by its owner alone, also when a file of
    // that name was there before with wider permissions.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        ok = written > 0;
        if (ok) {
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

} // namespace pc
