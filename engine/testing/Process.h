#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace engine::testkit {

// Another program, started without a shell, for tests, benchmarks and tools.
// What it writes is kept, so it never blocks on a pipe. It is killed with this
// object, and with the thread that started it.
class Process {
public:
    // The program is looked up on PATH. `environment` changes ours for it:
    // "NAME=value" sets a variable, "NAME" alone removes it.
    explicit Process(std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Id() const { return id_; }
    void Signal(int signal);
    bool HasEnded();
    // The exit code; 128 plus the signal that ended it; 127 when it could not be started.
    int Wait();

    // Its standard output and its standard error so far.
    std::string Output() const;
    std::string Errors() const;

private:
    void Reap(int flags);

    int output_, errors_;
    pid_t id_;
    std::optional<int> exitCode_;
};

// Runs a program to its end and gives its standard output. Throws, with its
// standard error in the message, unless it exits with 0.
std::string RunProgram(std::vector<std::string> arguments,
                       const std::vector<std::string>& environment = {});

}  // namespace engine::testkit
