#pragma once

#include <filesystem>
#include <string>

#include "engine/testing/LocalServer.h"

namespace tools {

// A content server on 127.0.0.1 for a folder of books (see FolderLayout.h). It
// stands for both servers: the second is the same folder under "PG/". Files are
// looked up at each request, and none outside the folder is ever served, not
// even through a symbolic link. It serves from construction to destruction.
class SampleServer {
public:
    // Port 0 takes a free one. Throws when there is no such folder or the port is taken.
    explicit SampleServer(const std::filesystem::path& folder, int port = 0);

    // The first server's base address, "http://127.0.0.1:<port>/".
    std::string Base() const { return server_.Base(); }
    std::string SecondBase() const;

private:
    void Serve(const std::string& subfolder, const std::string& name,
               const httplib::Request& request, httplib::Response& response) const;

    std::filesystem::path folder_;
    engine::testkit::LocalServer server_;
};

}  // namespace tools
