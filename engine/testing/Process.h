#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testkit {

// Another program, started without a shell, for tests, benchmarks and tools.
// What it writes is kept, so it never blocks on a pipe. It is killed with this
// object, and with the thread that started it.
class Process {
public:
    // Its standard input: empty, or what Feed sends until Wait is called.
    enum class Input { Empty, Fed };

    // The program is looked up on PATH. `environment` changes ours for it:
    // "NAME=value" sets a variable, "NAME" alone removes it.
    explicit Process(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {}, Input input = Input::Empty);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Id() const { return id_; }
    // Blocks until the program has taken the bytes; false when it reads no more.
    bool Feed(std::string_view bytes);
    void Signal(int signal);
    bool HasEnded();
    // The exit code; 128 plus the signal that ended it; 127 when it could not be started.
    int Wait();

    // Its standard output and its standard error so far.
    std::string Output() const;
    std::string Errors() const;

private:
    void Reap(int flags);

    int input_ = -1;
    int output_, errors_;
    pid_t id_;
    std::optional<int> exitCode_;
};

// Runs a program to its end and gives its standard output. Throws, with its
// standard error in the message, unless it exits with 0.
std::string RunProgram(std::vector<std::string> arguments,
                       const std::vector<std::string>& environment = {});

}  // namespace engine::testkit
