// A small HTTP server on 127.0.0.1 for the feedback tests: it takes each connection on a thread of its
// own, reads one request (headers and a Content-Length body), keeps it, and answers with the status
// the test chose. UnusedPort gives a port nobody listens on, for the unreachable case.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace feedbacktest {

// One request as received. The fields stay empty when the connection ended before its headers were
// complete.
struct Request {
    std::string method, path, contentType, body;
};

class LocalHttpServer {
public:
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back, so
    // servers in parallel runs don't collide. If bind or listen fails, the port stays 0 and no
    // thread starts; a test can check for that. The socket is already listening when the
    // constructor returns, so a client may connect before the thread reaches accept.
    explicit LocalHttpServer(int status = 200) : m_status(status) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0) return;
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag is set first, then the shutdown wakes an accept that is blocked,
    // and only then is the thread joined. Joining first would wait forever. A connection still
    // being handled is finished before the join returns.
    ~LocalHttpServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        if (m_thread.joinable()) m_thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // Returns a copy made under the lock, because the serving thread may be appending at the same
    // time.
    std::vector<Request> Requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // A port that was free a moment ago and has no listener now.
    static int UnusedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    // Connections are handled one after another on this single thread, so a slow client holds up
    // the next one.
    void Serve() {
        while (!m_stop) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c < 0) return;
            Handle(c);
        }
    }
    void Handle(int c) {
        std::string data;
        char buf[4096];
        size_t headerEnd = std::string::npos;
        size_t length = 0;
        // A request may arrive in several pieces, so reading goes on until the headers and the
        // announced body are both there. With the blank line found at offset 100 and a 14-byte
        // body, that is 100 + 4 + 14 = 118 bytes. A client that closes early, or a receive error,
        // ends the loop too.
        for (;;) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            data.append(buf, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) length = ContentLength(data.substr(0, headerEnd));
            }
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
        }
        Request r;
        if (headerEnd != std::string::npos) {
            const std::string head = data.substr(0, headerEnd);
            // For "POST /feedback.php HTTP/1.1" the spaces are at 4 and 18, so the path is the 13
            // characters from offset 5.
            const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
            r.method = head.substr(0, sp1);
            r.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
            r.contentType = Header(head, "content-type");
            r.body = data.substr(headerEnd + 4, length);
        }
        {
            std::lock_guard lock(m_mutex);
            // Stored before the answer goes out, so a client that has its response is sure to find
            // its request in the list.
            m_requests.push_back(r);
        }
        const std::string answer = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(c);
    }
    static std::string Lower(std::string s) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 are where char is signed.
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    // The name must be given in lower case. It is searched for in a lowered copy, whose offsets
    // also fit the original, so the value keeps its case. The leading line break makes it match
    // only at the start of a line. For the last header no line end is found, and the value runs to
    // the end of the text.
    static std::string Header(const std::string& head, const std::string& name) {
        const std::string lower = Lower(head);
        const size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return {};
        size_t from = at + 2 + name.size() + 1;
        while (from < head.size() && head[from] == ' ') ++from;
        return head.substr(from, head.find("\r\n", from) - from);
    }
    static size_t ContentLength(const std::string& head) {
        const std::string v = Header(head, "content-length");
        return v.empty() ? 0 : static_cast<size_t>(std::stoul(v));
    }

    int m_status;
    int m_listen = -1;
    int m_port = 0;
    // Atomic because the destructor sets it on one thread while the serving loop reads it on
    // another.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Request> m_requests;
};

}  // namespace feedbacktest
