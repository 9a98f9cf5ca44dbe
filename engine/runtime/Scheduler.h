#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Nanoseconds.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Task.h"

namespace engine {

// Owns the started tasks and resumes them when what they wait for has come.
// Tasks that resume in the same phase do so in the order they began to wait.
// An ended task's frame is destroyed at once, before its failure is logged.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler() { DropAll(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the task's first step now. It never outlives `owner`.
    TaskRef Start(const Live& owner, Task task);
    void StopTasksOf(const Live& owner);
    // Destroys whatever still waits, resuming nobody.
    void DropAll();
    bool IsDone(TaskId id) const;
    std::size_t Count() const { return tasks_.size(); }

    // The frame loop's three calls, in its order.
    void BeginFrame(Nanoseconds now);
    void ResumeDue();
    void ResumeAtEndOfFrame();

    // What the awaiters ask for.
    void WaitOneFrame(TaskId task);
    void WaitSeconds(TaskId task, double seconds);
    void WaitEndOfFrame(TaskId task);
    void WaitUntil(TaskId task, std::function<bool()> ready);
    void WaitTask(TaskId task, TaskId awaited);

private:
    struct Wait {
        std::uint64_t place = 0;  // in the order of beginning to wait
        TaskId task = 0;
        std::uint64_t firstFrame = 0;   // due no earlier than this frame
        Nanoseconds time = 0;           // nor than this time
        std::function<bool()> ready{};  // and then only when this, if set, says so
    };
    struct Record {
        Task::Handle handle;
        const Live* owner;
        std::weak_ptr<const void> ownerAlive;
        bool running = false;
        bool stopped = false;
        std::vector<Wait> waiters{};
    };

    // Keeps waits_ ordered by place.
    void Insert(Wait wait);
    void Resume(TaskId id);
    void Finish(TaskId id);
    void Stop(TaskId id);

    std::uint64_t frame_ = 0;
    Nanoseconds now_ = 0;
    TaskId nextTask_ = 1;
    std::uint64_t nextPlace_ = 1;
    std::unordered_map<TaskId, Record> tasks_;
    std::vector<Wait> waits_;
    std::vector<TaskId> endOfFrame_;
    // Scratch lists of the resume phases, kept so their memory is reused.
    std::vector<Wait> due_, kept_;
    std::vector<TaskId> ending_;
};

}  // namespace engine
