// 40 files of 100 KB from a server on 127.0.0.1, fetched side by side through
// the frame loop (CurlWeb pumped once a frame), against the curl program
// fetching the same files with --parallel. Prints the ratio of the two.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/backends/web/CurlWeb.h"
#include "engine/engine.h"
#include "engine/services/WebRequest.h"
#include "engine/testing/LocalServer.h"

// POSIX leaves this declaration to the program; posix_spawn below passes it on, so curl starts
// without the proxy variables that main removed.
extern char** environ;

namespace {

constexpr int kFiles = 40;
constexpr std::size_t kFileSize = 100 * 1024;

int port = 0;
double frameLoopSeconds = 0, curlSeconds = 0;
int frameLoopRuns = 0, curlRuns = 0;

std::string Url(int i) {
    return "http://127.0.0.1:" + std::to_string(port) + "/f/" + std::to_string(i);
}

// Counts every finished request in `completed`, failed ones too, so the frame loop does not wait
// for a file that will never come; `bytes` grows on success only and tells the two apart.
struct Downloader : engine::Component {
    int completed = 0;
    std::size_t bytes = 0;
    // By value: the string must live in the coroutine's frame, as the caller's temporary is gone
    // once the task first waits.
    engine::Task Fetch(std::string url) {
        auto req = engine::WebRequest::Get(std::move(url));
        co_await req.Send();
        if (req.Result() == engine::WebResult::Success) bytes += req.Data().size();
        ++completed;
    }
};

void BM_FrameLoop(benchmark::State& state) {
    for (auto _ : state) {
        // A new engine and CurlWeb for each run, made inside the measured time, since the curl
        // program starts from nothing too.
        auto t0 = std::chrono::steady_clock::now();
        engine::Services services;
        auto web = std::make_shared<engine::CurlWeb>();
        services.web = web;
        engine::Engine rt(services);
        auto& d = rt.ActiveScene().Create("downloads").AddComponent<Downloader>();
        for (int i = 0; i < kFiles; ++i) d.StartTask(d.Fetch(Url(i)));
        auto last = std::chrono::steady_clock::now();
        // Frames of about a millisecond, as a fast frame loop would run them.
        for (int frame = 0; frame < 100000 && d.completed < kFiles; ++frame) {
            // At 0.5 ms or more a frame, the limit of 100,000 frames gives up after 50 seconds at
            // the earliest.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            auto now = std::chrono::steady_clock::now();
            rt.RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        // A full run brings 40 * 102,400 = 4,096,000 bytes.
        if (d.completed < kFiles || d.bytes != kFiles * kFileSize) {
            state.SkipWithError("not every file arrived");
            return;
        }
        frameLoopSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frameLoopRuns;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFiles * kFileSize);
}

void BM_CurlProgram(benchmark::State& state) {
    // The 40 must go along with kFiles: with a lower limit curl would queue some transfers while
    // the frame loop starts all at once.
    std::vector<std::string> args = {
        "/usr/bin/curl", "--parallel", "--parallel-max", "40", "-s", "--no-progress-meter", "-f"};
    for (int i = 0; i < kFiles; ++i) {
        args.push_back("-o");
        args.push_back("/dev/null");
        args.push_back(Url(i));
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not grow from here on, since moving
    // a short string moves its characters.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("the curl program could not be started");
            return;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the curl program failed");
            return;
        }
        curlSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++curlRuns;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFiles * kFileSize);
}

// Real time, because this process mostly sleeps or waits for curl, which its own processor time
// would not show.
BENCHMARK(BM_FrameLoop)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlProgram)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(v);

    const std::string file(kFileSize, 'p');
    engine::testkit::LocalServer server;
    // The handler refers to `file`, which is declared before the server and so outlives it.
    server.Routes().Get(R"(/f/(\d+))", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(file, "application/octet-stream");
    });
    server.Start();
    port = server.Port();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    server.Stop();

    // A filter or a failure can leave a side without runs, and then there is no mean to divide by.
    if (frameLoopRuns > 0 && curlRuns > 0) {
        double a = frameLoopSeconds / frameLoopRuns, b = curlSeconds / curlRuns;
        std::printf("downloads: frame loop %.2f ms, curl --parallel %.2f ms, ratio %.3f\n", a * 1e3,
                    b * 1e3, a / b);
    }
    return 0;
}
