/*
 * Starts another program with fork and exec, and collects its two output streams in memory files
 * that can be read while it runs. Construction launches it, and Feed may send input until Wait
 * closes that end. HasEnded, Wait and the destructor learn of the end through Reap, which stores
 * the exit code once; Signal looks at that code before it sends.
 */
#include "engine/testing/Process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace engine::testkit {

namespace {

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) variables.emplace_back(*v);
    for (const auto& change : changes) {
        const auto equals = change.find('=');
        // The "=" keeps a change of "PATH" from also removing "PATHEXT=...". Without one in the
        // change, substr takes the whole text as the name.
        const std::string prefix = change.substr(0, equals) + "=";
        std::erase_if(variables, [&](const std::string& v) { return v.starts_with(prefix); });
        if (equals != std::string::npos) variables.push_back(change);
    }
    return variables;
}

std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int MemoryFile() {
    const int file = ::memfd_create("output", MFD_CLOEXEC);
    ::fcntl(file, F_SETFL, O_APPEND);  // the program's threads write side by side
    return file;
}

std::string Contents(int file) {
    std::string text;
    char buffer[65536];
    // pread leaves the file offset alone, which the running program shares with us; the length
    // read so far serves as the position.
    for (ssize_t n; (n = ::pread(file, buffer, sizeof buffer, off_t(text.size()))) > 0;)
        text.append(buffer, std::size_t(n));
    return text;
}

}  // namespace

Process::Process(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                 Input input)
    : output_(MemoryFile()), errors_(MemoryFile()) {
    auto variables = ChangedEnvironment(environment);
    // Built before the fork, because in the child of a threaded process allocating memory could
    // deadlock. The pointers lead into `arguments` and `variables`, which must stay unchanged
    // until exec.
    const auto argv = NullTerminated(arguments), envp = NullTerminated(variables);
    // A socket, as a write to a pipe that nobody reads would end us with SIGPIPE.
    int ends[2] = {-1, -1};
    if (input == Input::Fed && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no input could be made for " + arguments.at(0));
    input_ = ends[1];
    const int source = input == Input::Fed ? ends[0] : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    id_ = ::fork();
    // The parent drops the program's end, so that Feed fails once the program has closed its own.
    if (id_ != 0) ::close(source);
    if (id_ < 0) throw std::runtime_error("no process could be made for " + arguments.at(0));
    if (id_ > 0) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(source, STDIN_FILENO);
    ::dup2(output_, STDOUT_FILENO);
    ::dup2(errors_, STDERR_FILENO);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

Process::~Process() {
    Signal(SIGKILL);
    Wait();
    ::close(output_);
    ::close(errors_);
}

bool Process::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        // May take only a part of the bytes; the loop sends the rest.
        const ssize_t sent = ::send(input_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0)
            bytes.remove_prefix(std::size_t(sent));
        else if (errno != EINTR)
            return false;
    }
    return true;
}

void Process::Signal(int signal) {
    // Once reaped, the id may belong to another process.
    if (!exitCode_) ::kill(id_, signal);
}

bool Process::HasEnded() {
    Reap(WNOHANG);
    return exitCode_.has_value();
}

int Process::Wait() {
    // Closing the input first lets a program that reads to the end of its input finish; otherwise
    // both sides could wait forever.
    if (input_ >= 0) ::close(std::exchange(input_, -1));
    while (!exitCode_) Reap(0);
    return *exitCode_;
}

void Process::Reap(int flags) {
    if (exitCode_) return;
    int status = 0;
    // Gives 0 under WNOHANG while the program runs, and an interrupted call leaves the code unset
    // too, so Wait's loop tries again.
    const pid_t ended = ::waitpid(id_, &status, flags);
    if (ended == id_)
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else if (ended < 0 && errno != EINTR)
        exitCode_ = 127;
}

std::string Process::Output() const { return Contents(output_); }

std::string Process::Errors() const { return Contents(errors_); }

std::string RunProgram(std::vector<std::string> arguments,
                       const std::vector<std::string>& environment) {
    // Copied before the arguments are moved away, as the error message needs it.
    const std::string name = arguments.at(0);
    Process process(std::move(arguments), environment);
    if (const int code = process.Wait(); code != 0)
        throw std::runtime_error(name + " ended with code " + std::to_string(code) + ": " +
                                 process.Errors());
    return process.Output();
}

}  // namespace engine::testkit
