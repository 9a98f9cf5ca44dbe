#include "tools/server/SampleServer.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "tools/server/FileAnswer.h"
#include "tools/server/FolderLayout.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSecondServer = "PG/";
// The app asks for every picture and clip of a book at once.
constexpr int kWorkers = 128;
// A player stops reading while its buffer is full.
constexpr std::chrono::seconds kWriteTimeout{30};

fs::path RealFolder(const fs::path& folder) {
    if (!fs::is_directory(folder))
        throw std::runtime_error("there is no folder '" + folder.string() + "' to serve");
    return fs::canonical(folder);
}

// The regular file that a peer's `name` means, provided that it is a bare name
// and that the file, with every link followed, lies inside `root`.
std::optional<fs::path> Find(const fs::path& root, const std::string& subfolder,
                             const std::string& name) {
    if (name.find('/') != name.npos || name.find('\0') != name.npos) return std::nullopt;
    std::error_code error;
    fs::path file = fs::canonical(root / subfolder / name, error);
    if (error || !fs::is_regular_file(file, error)) return std::nullopt;
    if (std::ranges::mismatch(root, file).in1 != root.end()) return std::nullopt;
    return file;
}

}  // namespace

SampleServer::SampleServer(const fs::path& folder, int port) : folder_(RealFolder(folder)) {
    const std::string eitherServer = std::string("/(?:") + kSecondServer + ")?";
    httplib::Server& routes = server_.Routes();
    routes.Post(eitherServer + R"(checkapp\.php)",
                [this](const httplib::Request& request, httplib::Response& response) {
                    Serve(layout::kAnswers, layout::AnswerName(request.get_param_value("cod")),
                          request, response);
                });
    for (const char* subfolder : {layout::kCovers, layout::kTargets, layout::kClips}) {
        routes.Get(eitherServer + subfolder + "(.+)",
                   [this, subfolder](const httplib::Request& request, httplib::Response& response) {
                       Serve(subfolder, request.matches[1], request, response);
                   });
    }
    routes.set_write_timeout(kWriteTimeout);
    // An idle connection would hold a worker, and hold up the server's end.
    routes.set_keep_alive_max_count(1);
    server_.Start(kWorkers, port);
}

std::string SampleServer::SecondBase() const { return Base() + kSecondServer; }

void SampleServer::Serve(const std::string& subfolder, const std::string& name,
                         const httplib::Request& request, httplib::Response& response) const {
    if (const auto file = Find(folder_, subfolder, name))
        AnswerWithFile(*file, request, response);
    else
        response.status = 404;
}

}  // namespace tools
