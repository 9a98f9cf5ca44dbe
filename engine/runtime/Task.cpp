#include "engine/runtime/Task.h"

#include "engine/runtime/Runtime.h"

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

bool TaskRef::IsDone() const { return runtime_ == nullptr || runtime_->IsTaskDone(id_); }

void TaskRef::await_suspend(Task::Handle awaiting) const { runtime_->WaitTask(awaiting, id_); }

void Seconds::await_suspend(Task::Handle h) const { h.promise().runtime->WaitSeconds(h, seconds); }
void NextFrame::await_suspend(Task::Handle h) const { h.promise().runtime->WaitFrames(h); }
void EndOfFrame::await_suspend(Task::Handle h) const { h.promise().runtime->WaitEndOfFrame(h); }
void WaitUntil::await_suspend(Task::Handle h) const { h.promise().runtime->WaitUntil(h, ready); }

}  // namespace engine
