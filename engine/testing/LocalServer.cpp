#include "engine/testing/LocalServer.h"

#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace engine::testkit {

LocalServer::LocalServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {}

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Start(int workers, int port) {
    // The server writes to connections that a client may have dropped; that
    // must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Enough workers for every request of a burst, and no Nagle pause
    // between an answer's head and its body.
    server_->new_task_queue = [workers] { return new httplib::ThreadPool(std::size_t(workers)); };
    server_->set_tcp_nodelay(true);
    // In place of the library's options, which let two servers share a port.
    server_->set_socket_options([this](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        socket_ = socket;
    });
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : port;
    if (port_ <= 0) throw std::runtime_error("no free port on 127.0.0.1");
    if (port != 0 && !server_->bind_to_port("127.0.0.1", port))
        throw std::runtime_error("port " + std::to_string(port) + " of 127.0.0.1 is not free");
    // The library listens with a backlog of 5, so a burst of connections would
    // wait for SYN retries.
    ::listen(socket_, SOMAXCONN);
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
