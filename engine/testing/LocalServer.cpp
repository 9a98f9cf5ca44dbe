#include "engine/testing/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace engine::testkit {

namespace {

// The server library listens with a backlog of 5, so a burst of connections
// would wait for SYN retries; widen it on the listening socket of `port`.
void WidenBacklog(int port) {
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        int listening = 0;
        socklen_t optLen = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) continue;
        if (addr.sin_family != AF_INET || ntohs(addr.sin_port) != port) continue;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optLen) == 0 && listening)
            ::listen(fd, 128);
    }
}

}  // namespace

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {}

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Start(int workers) {
    // The server writes to connections that a client may have dropped; that
    // must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Enough workers for every request of a burst, and no Nagle pause
    // between an answer's head and its body.
    server_->new_task_queue = [workers] { return new httplib::ThreadPool(std::size_t(workers)); };
    server_->set_tcp_nodelay(true);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no free port on 127.0.0.1");
    WidenBacklog(port_);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalServer::Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string LocalServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace engine::testkit
