#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/runtime/Guard.h"

namespace engine {

namespace {
constexpr std::uint64_t kNoFrame = std::numeric_limits<std::uint64_t>::max();
}

TaskRef Scheduler::Start(const Live& owner, Task task) {
    auto handle = task.Release();
    if (!handle) throw std::invalid_argument("the task is empty or has been started already");
    const TaskId id = nextTask_++;
    handle.promise().id = id;
    handle.promise().scheduler = this;
    tasks_.emplace(id, Record{handle, &owner, owner.Token()});
    Resume(id);
    return TaskRef(this, id);
}

void Scheduler::StopTasksOf(const Live& owner) {
    std::vector<TaskId> ids;
    for (auto& [id, record] : tasks_)
        if (record.owner == &owner && !record.stopped) ids.push_back(id);
    std::ranges::sort(ids);
    for (TaskId id : ids) Stop(id);
}

void Scheduler::DropAll() {
    // a frame's destructors may call back in, so the table is emptied first
    for (auto& [id, record] : std::exchange(tasks_, {})) record.handle.destroy();
    waits_.clear();
    endOfFrame_.clear();
}

bool Scheduler::IsDone(TaskId id) const {
    auto it = tasks_.find(id);
    return it == tasks_.end() || it->second.stopped;
}

void Scheduler::BeginFrame(Nanoseconds now) {
    ++frame_;
    now_ = now;
}

void Scheduler::ResumeDue() {
    // Only waits begun before this phase count; those begun meanwhile land in the fresh list.
    due_.clear();
    kept_.clear();
    for (auto& wait : waits_) {
        if (frame_ >= wait.firstFrame && now_ >= wait.time)
            due_.push_back(std::move(wait));
        else if (tasks_.contains(wait.task))
            kept_.push_back(std::move(wait));
    }
    waits_.swap(kept_);
    for (auto& wait : due_) {
        bool ready = !wait.ready;
        if (!ready) {
            if (!tasks_.contains(wait.task)) continue;
            Guard([&] { ready = wait.ready(); });
        }
        if (ready)
            Resume(wait.task);
        else
            Insert(std::move(wait));
    }
}

void Scheduler::ResumeAtEndOfFrame() {
    ending_.clear();
    ending_.swap(endOfFrame_);
    for (TaskId task : ending_) Resume(task);
}

void Scheduler::WaitOneFrame(TaskId task) {
    waits_.push_back({.place = nextPlace_++, .task = task, .firstFrame = frame_ + 1});
}

void Scheduler::WaitSeconds(TaskId task, double seconds) {
    const Nanoseconds length = ToNanoseconds(seconds);
    // past the clock's range is for ever, even once the clock is at its end
    const bool forever = length == kEndOfTime || length > kEndOfTime - now_;
    waits_.push_back({.place = nextPlace_++,
                      .task = task,
                      .firstFrame = forever ? kNoFrame : frame_ + 1,
                      .time = SaturatingAdd(now_, length)});
}

void Scheduler::WaitEndOfFrame(TaskId task) { endOfFrame_.push_back(task); }

void Scheduler::WaitUntil(TaskId task, std::function<bool()> ready) {
    waits_.push_back({.place = nextPlace_++, .task = task, .ready = std::move(ready)});
}

void Scheduler::WaitTask(TaskId task, TaskId awaited) {
    auto& list = IsDone(awaited) ? waits_ : tasks_.at(awaited).waiters;
    list.push_back({.place = nextPlace_++, .task = task});
}

void Scheduler::Insert(Wait wait) {
    auto at = std::ranges::upper_bound(waits_, wait.place, {}, &Wait::place);
    waits_.insert(at, std::move(wait));
}

void Scheduler::Resume(TaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    Record& record = it->second;  // stays in place while it runs
    if (record.stopped || record.running) return;
    if (record.ownerAlive.expired()) return Stop(id);
    record.running = true;
    record.handle.resume();
    record.running = false;
    if (record.stopped || record.handle.done()) Finish(id);
}

void Scheduler::Finish(TaskId id) {
    Record record = std::move(tasks_.extract(id).mapped());
    const std::exception_ptr failure = record.handle.promise().error;
    // a task stopped while running may still have run to its end
    const bool ranToItsEnd = record.handle.done();
    // the frame goes first, so what the task owned is released before the line
    record.handle.destroy();
    if (failure) LogFailure(failure);
    for (auto& waiter : record.waiters) {
        // the waiters of a stopped task go on in the next resume phase, not
        // inside whatever stopped it
        if (ranToItsEnd)
            Resume(waiter.task);
        else
            Insert(std::move(waiter));
    }
}

void Scheduler::Stop(TaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    it->second.stopped = true;
    // a task that is running right now is ended as soon as it suspends
    if (!it->second.running) Finish(id);
}

}  // namespace engine
