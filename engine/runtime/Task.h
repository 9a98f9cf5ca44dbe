#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Scheduler;

using TaskId = std::uint64_t;

// A step-wise task: a C++20 coroutine that the frame loop resumes. Making a
// task runs nothing; Component::StartTask runs its first step at once and
// hands the coroutine to the scheduler, which owns it from then on.
class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskId id = 0;
        Scheduler* scheduler = nullptr;
        std::exception_ptr error;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool Valid() const { return bool(handle_); }
    // Gives up the coroutine; the caller owns it now.
    Handle Release();

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// A task that has been started. Awaiting it resumes the awaiting task when
// this one has ended, whichever way it ended.
class TaskRef {
public:
    TaskRef() = default;
    TaskRef(Scheduler* scheduler, TaskId id) : scheduler_(scheduler), id_(id) {}
    bool IsDone() const;
    TaskId Id() const { return id_; }

    bool await_ready() const { return IsDone(); }
    void await_suspend(Task::Handle awaiting) const;
    void await_resume() const noexcept {}

private:
    Scheduler* scheduler_ = nullptr;
    TaskId id_ = 0;
};

// Waits until the frame clock is at or past now + seconds.
struct Seconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits for the next frame's resume phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits for the end of the current frame, after it has been composed.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits, in the resume phase, until `ready` answers true (web requests use it).
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const { return ready(); }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
