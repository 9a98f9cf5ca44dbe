/*
 * Carries a coroutine frame from Task to the scheduler and turns each co_await into a wait there.
 * A Task destroys the frame it still holds unless Release has handed it on. The awaiters read the
 * id and scheduler that Scheduler::Start puts in the promise before the first resume.
 */
#include "engine/runtime/Task.h"

#include "engine/runtime/Scheduler.h"

namespace engine {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

Task::Handle Task::Release() {
    auto h = handle_;
    handle_ = {};
    return h;
}

bool TaskRef::IsDone() const { return scheduler_ == nullptr || scheduler_->IsDone(id_); }

// scheduler_ is not null here: await_ready answers true for an empty TaskRef, which therefore does
// not suspend.
void TaskRef::await_suspend(Task::Handle h) const { scheduler_->WaitTask(h.promise().id, id_); }

void Seconds::await_suspend(Task::Handle h) const {
    h.promise().scheduler->WaitSeconds(h.promise().id, seconds);
}

void NextFrame::await_suspend(Task::Handle h) const {
    h.promise().scheduler->WaitOneFrame(h.promise().id);
}

void EndOfFrame::await_suspend(Task::Handle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().id);
}

void WaitUntil::await_suspend(Task::Handle h) const {
    h.promise().scheduler->WaitUntil(h.promise().id, ready);
}

}  // namespace engine
