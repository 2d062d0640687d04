#pragma once
// A tiny HTTP server on 127.0.0.1 for the client tests: it records the raw bytes of every request
// and answers each connection with the next canned response (the last one repeats).
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pc::testing {

// A complete response with its length and "Connection: close".
inline std::string http_response(const std::string& status, const std::string& headers,
                                 const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A port on 127.0.0.1 that nothing listens on.
inline int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class LocalHttpServer;

// One accepted connection, for replies that come in pieces or stop halfway.
class HttpConnection {
  public:
    HttpConnection(const LocalHttpServer& server, int fd) : server_(server), fd_(fd) {}
    void send(const std::string& bytes) const { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Waits, returning early when the server stops.
    inline void pause(int milliseconds) const;
    // Waits until the server stops, like a host that hangs.
    void hang() const { pause(-1); }
    // Ends the connection with a reset instead of an orderly close: nothing more is sent, and the
    // client reads an error where it would otherwise see the end of the body.
    void reset() const {
        linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        reset_ = true;
    }
    bool was_reset() const { return reset_; }

  private:
    const LocalHttpServer& server_;
    int fd_;
    mutable bool reset_ = false;
};

class LocalHttpServer {
  public:
    // `silent`: read requests but never answer, like a host that hangs.
    explicit LocalHttpServer(std::vector<std::string> responses, bool silent = false)
        : responses_(std::move(responses)), silent_(silent) {
        start();
    }
    // Answers each request with what `respond` makes of its raw bytes.
    explicit LocalHttpServer(std::function<std::string(const std::string& request)> respond)
        : respond_(std::move(respond)), silent_(false) {
        start();
    }
    // Answers each request through `converse`, which writes to the connection as it likes.
    explicit LocalHttpServer(std::function<void(const std::string& request, const HttpConnection&)> converse)
        : converse_(std::move(converse)), silent_(false) {
        start();
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_fd_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }
    // The last request, or an empty text when none came.
    std::string last_request() const {
        std::lock_guard guard(lock_);
        return requests_.empty() ? std::string() : requests_.back();
    }

    bool stopping() const { return stop_; }

  private:
    void start() {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    bool wait_readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        while (!stop_) {
            if (::poll(&p, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    // The head up to its empty line, then as many body bytes as Content-Length names.
    std::string read_request(int fd) const {
        std::string data;
        std::size_t wanted = std::string::npos;
        char buffer[4096];
        while (data.size() < wanted && wait_readable(fd)) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            data.append(buffer, static_cast<std::size_t>(n));
            std::size_t head_end = data.find("\r\n\r\n");
            if (wanted == std::string::npos && head_end != std::string::npos) {
                std::size_t length = 0;
                std::string head = data.substr(0, head_end);
                for (auto& c : head) {
                    c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
                }
                std::size_t at = head.find("\r\ncontent-length:");
                if (at != std::string::npos) {
                    length = std::stoul(head.substr(at + 17));
                }
                wanted = head_end + 4 + length;
            }
        }
        return data;
    }

    void serve() {
        std::size_t served = 0;
        while (wait_readable(listen_fd_)) {
            int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            std::string request = read_request(fd);
            {
                std::lock_guard guard(lock_);
                requests_.push_back(request);
            }
            if (silent_) {
                wait_readable(-1);
            } else if (converse_) {
                HttpConnection connection(*this, fd);
                converse_(request, connection);
                if (connection.was_reset()) {
                    ::close(fd); // with the linger time 0: a reset, no orderly end before it
                    ++served;
                    continue;
                }
            } else if (respond_) {
                std::string reply = respond_(request);
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else if (!responses_.empty()) {
                const std::string& reply = responses_[std::min(served, responses_.size() - 1)];
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ++served;
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    std::vector<std::string> responses_;
    std::function<std::string(const std::string&)> respond_;
    std::function<void(const std::string&, const HttpConnection&)> converse_;
    bool silent_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

void HttpConnection::pause(int milliseconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!server_.stopping() && (milliseconds < 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace pc::testing
