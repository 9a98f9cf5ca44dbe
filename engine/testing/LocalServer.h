#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace engine::testkit {

// An HTTP server on 127.0.0.1, serving from a thread of its own: for tests,
// benchmarks and tools only. Set the routes on Routes(), then Start().
class LocalServer {
public:
    explicit LocalServer(
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& Routes() { return *server_; }
    // Returns once the server accepts connections; throws when it can't bind.
    // Port 0 takes a free one.
    void Start(int workers = 64, int port = 0);
    void Stop();

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string Base() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int socket_ = -1;  // the listening one; the server owns it
    int port_ = 0;
};

}  // namespace engine::testkit
