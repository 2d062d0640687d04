#include "runtime/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pc::ui {
namespace {

// The pipe from the signal handler to the event loop: [0] read by the notifier, [1] written by the
// handler.
int signal_pipe[2] = {-1, -1};

std::function<void()>& end_action() {
    static std::function<void()> action;
    return action;
}

extern "C" void note_signal(int /*signal*/) {
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a pipe already full has a byte waiting, which is all the loop needs.
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

void drain_pipe() {
    char bytes[64];
    while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool open_pipe() {
    if (signal_pipe[0] >= 0) {
        return true;
    }
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signal_pipe[0] = signal_pipe[1] = -1;
        return false;
    }
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        drain_pipe();
        if (end_action()) {
            end_action()();
        }
    });
    return true;
}

} // namespace

bool on_termination_signals(std::function<void()> end) {
    if (QCoreApplication::instance() == nullptr || !open_pipe()) {
        return false;
    }
    end_action() = std::move(end);
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace pc::ui
