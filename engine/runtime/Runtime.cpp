#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/runtime/Internal.h"
#include "engine/runtime/Log.h"
#include "engine/services/Pumped.h"
#include "engine/services/Tracker.h"
#include "engine/services/WebTransport.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;

constexpr std::int64_t kEndOfTime = std::numeric_limits<std::int64_t>::max();

// No length (NaN, negative) is none; one past what the clock counts is its end.
std::int64_t ToNs(double seconds) {
    if (!(seconds > 0)) return 0;
    double ns = seconds * 1e9;
    if (ns >= 0x1p63) return kEndOfTime;
    return std::llround(ns);
}

// Both are at least 0, so only the top can be passed.
std::int64_t AddNs(std::int64_t a, std::int64_t b) {
    return a > kEndOfTime - b ? kEndOfTime : a + b;
}

void LogFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown failure");
    }
}
}  // namespace

Runtime::Runtime(Services services) : services_(std::move(services)) {
    if (g_current != nullptr) throw std::logic_error("only one runtime may run at a time");
    g_current = this;
    scene_ = std::make_unique<Scene>(*this, "");
}

Runtime::~Runtime() {
    ClearScene();
    graveyard_.clear();
    deadComponents_.clear();
    // whatever still waits belongs to nobody now; a frame's destructors may
    // call back in, so the table is emptied first
    auto tasks = std::move(tasks_);
    tasks_.clear();
    for (auto& [id, rec] : tasks) rec->handle.destroy();
    waits_.clear();
    endWaits_.clear();
    g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (g_current == nullptr) throw std::logic_error("no runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

void Runtime::Guard(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

void Runtime::Bury(std::unique_ptr<SceneObject> object) {
    if (object) graveyard_.push_back(std::move(object));
}

void Runtime::Bury(std::unique_ptr<Component> component) {
    if (component) deadComponents_.push_back(std::move(component));
}

// ---- scenes ----------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Runtime::LoadScene(const std::string& name) {
    if (!builders_.count(name)) throw std::invalid_argument("Scene '" + name + "' is not known");
    pendingScene_ = name;
}

void Runtime::ClearScene() {
    scene_->TearDown();
    // what is left is dead: an empty scene takes its place before it goes
    auto old = std::exchange(scene_, std::make_unique<Scene>(*this, ""));
    old.reset();
}

void Runtime::SwitchScene() {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    ClearScene();
    graveyard_.clear();
    deadComponents_.clear();
    scene_ = std::make_unique<Scene>(*this, name);
    auto& build = builders_.at(name);
    scene_->building_ = true;
    Guard([&] { build(*scene_); });
    scene_->building_ = false;
    // now that every field is set, the built objects come alive in order
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : scene_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r && r->ActiveSelf()) ObjectAccess::Activate(*r);
}

// ---- frame loop ------------------------------------------------------------

std::vector<Ref<Component>> Runtime::LiveComponents() const {
    std::vector<Ref<Component>> out;
    scene_->ForEach([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (auto& c : o.Components()) out.emplace_back(c.get());
    });
    return out;
}

void Runtime::StartPending() {
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::NeedsStart(*c) && c->IsActiveAndEnabled())
            ComponentAccess::Start(*c);
}

void Runtime::RunFrame(double dt) {
    // 1. the clock
    ++frame_;
    frameTime_ = dt;
    nowNs_ = AddNs(nowNs_, ToNs(dt));

    // 2. a scene load asked for in the last frame
    if (!pendingScene_.empty()) SwitchScene();

    // 3. platform pumps
    Pumped* pumps[] = {dynamic_cast<Pumped*>(services_.web.get()),
                       dynamic_cast<Pumped*>(services_.tracker.get())};
    for (auto* p : pumps)
        if (p) Guard([&] { p->Pump(); });

    // 4. fixed steps; a component that is new this frame starts first
    StartPending();
    const std::int64_t stepNs = ToNs(fixedStep_);
    if (stepNs > 0) {
        accumulatorNs_ = AddNs(accumulatorNs_, ToNs(dt));
        while (accumulatorNs_ >= stepNs) {
            accumulatorNs_ -= stepNs;
            inFixedStep_ = true;
            for (auto& c : LiveComponents())
                if (c && ComponentAccess::Ticks(*c)) ComponentAccess::FixedStep(*c);
            inFixedStep_ = false;
        }
    }

    // 5. start, then frame
    StartPending();
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::Ticks(*c)) ComponentAccess::Frame(*c);

    // 6. tasks resume
    ResumeWaits(false);

    // 7. compose, then end-of-frame tasks
    if (onCompose) Guard(onCompose);
    ResumeWaits(true);

    graveyard_.clear();
    deadComponents_.clear();
}

void Runtime::SetPaused(bool paused) {
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::Live(*c)) ComponentAccess::Pause(*c, paused);
}

void Runtime::SetFocus(bool focused) {
    for (auto& c : LiveComponents())
        if (c && ComponentAccess::Live(*c)) ComponentAccess::Focus(*c, focused);
}

// ---- tasks -----------------------------------------------------------------

TaskRef Runtime::Start(Component& owner, Task task) {
    auto h = task.Release();
    if (!h) throw std::invalid_argument("StartTask: the task is empty or has been started");
    std::uint64_t id = nextTask_++;
    h.promise().id = id;
    h.promise().runtime = this;
    auto rec = std::make_unique<TaskRecord>();
    rec->handle = h;
    rec->owner = &owner;
    rec->ownerAlive = owner.Token();
    tasks_.emplace(id, std::move(rec));
    Resume(id);
    return TaskRef(this, id);
}

bool Runtime::IsTaskDone(std::uint64_t id) const {
    auto it = tasks_.find(id);
    return it == tasks_.end() || it->second->killed;
}

void Runtime::Resume(std::uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    TaskRecord* rec = it->second.get();
    if (rec->killed || rec->running) return;
    if (rec->ownerAlive.expired()) {
        Kill(id);
        return;
    }
    rec->running = true;
    rec->handle.resume();
    rec->running = false;
    if (rec->killed || rec->handle.done()) Finish(id);
}

void Runtime::Finish(std::uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    auto rec = std::move(it->second);
    tasks_.erase(it);
    std::exception_ptr error = rec->handle.promise().error;
    auto waiters = std::move(rec->waiters);
    // a task stopped while running may still have run to its end
    bool ended = rec->handle.done();
    // the frame goes first, so what the task owned is released before the line
    rec->handle.destroy();
    rec.reset();
    if (error) LogFailure(error);
    for (auto [seq, w] : waiters) {
        // a task that ran to its end resumes its waiters in its final step; a
        // stopped one lets them go on in the next resume phase, not inside
        // whatever stopped it
        if (ended)
            Resume(w);
        else
            InsertWait(Wait{seq, w, WaitKind::Ready, frame_, 0, {}});
    }
}

void Runtime::Kill(std::uint64_t id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    it->second->killed = true;
    // a task that is running right now is ended as soon as it suspends
    if (!it->second->running) Finish(id);
}

void Runtime::StopTasksOf(const Component& owner) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, rec] : tasks_)
        if (rec->owner == &owner && !rec->killed) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (auto id : ids) Kill(id);
}

void Runtime::AddWait(Task::Handle h, Wait w) {
    w.seq = nextSeq_++;
    w.task = h.promise().id;
    w.frame = frame_;
    if (w.kind == WaitKind::EndOfFrame)
        endWaits_.emplace_back(w.seq, w.task);
    else
        waits_.push_back(std::move(w));  // the newest number: it belongs at the end
}

void Runtime::InsertWait(Wait w) {
    auto at = std::upper_bound(waits_.begin(), waits_.end(), w.seq,
                               [](std::uint64_t seq, const Wait& o) { return seq < o.seq; });
    waits_.insert(at, std::move(w));
}

void Runtime::WaitFrames(Task::Handle h) { AddWait(h, Wait{0, 0, WaitKind::Frame, 0, 0, {}}); }

void Runtime::WaitSeconds(Task::Handle h, double seconds) {
    std::int64_t length = ToNs(seconds);
    bool past = length == kEndOfTime || length > kEndOfTime - nowNs_;
    AddWait(h, Wait{0, 0, WaitKind::Seconds, 0, past ? kEndOfTime : nowNs_ + length, {}, past});
}

void Runtime::WaitEndOfFrame(Task::Handle h) {
    AddWait(h, Wait{0, 0, WaitKind::EndOfFrame, 0, 0, {}});
}

void Runtime::WaitUntil(Task::Handle h, std::function<bool()> ready) {
    AddWait(h, Wait{0, 0, WaitKind::Until, 0, 0, std::move(ready)});
}

void Runtime::WaitTask(Task::Handle h, std::uint64_t awaited) {
    auto it = tasks_.find(awaited);
    if (it == tasks_.end() || it->second->killed) {
        AddWait(h, Wait{0, 0, WaitKind::Ready, 0, 0, {}});
        return;
    }
    it->second->waiters.emplace_back(nextSeq_++, h.promise().id);
}

void Runtime::ResumeWaits(bool endOfFrame) {
    // Only waits that began before this phase count (those begun meanwhile
    // land in the fresh list); they resume in the order they began to wait.
    if (endOfFrame) {
        // those begun meanwhile land in the fresh list and wait for the next frame's end
        ending_.clear();
        ending_.swap(endWaits_);
        for (auto& [seq, task] : ending_) Resume(task);
        return;
    }
    auto& due = due_;
    auto& keep = spare_;
    due.clear();
    keep.clear();
    for (auto& w : waits_) {
        // a wait whose task has gone is dropped when it comes due (Resume
        // finds nothing), or here when it would wait on
        bool isDue = false;
        switch (w.kind) {
            case WaitKind::EndOfFrame:  // kept apart, never here
                break;
            case WaitKind::Frame:
                isDue = w.frame < frame_;
                break;
            case WaitKind::Seconds:
                // one past the clock's range is for ever, even once the clock is at its end
                isDue = w.frame < frame_ && !w.forever && nowNs_ >= w.untilNs;
                break;
            case WaitKind::Ready:
            case WaitKind::Until:  // asked below, in turn
                isDue = true;
                break;
        }
        if (!isDue && !tasks_.count(w.task)) continue;
        (isDue ? due : keep).push_back(std::move(w));
    }
    waits_.swap(keep);
    keep.clear();
    for (auto& w : due) {
        if (w.kind == WaitKind::Until) {
            if (!tasks_.count(w.task)) continue;
            bool ready = false;
            Guard([&] { ready = w.ready(); });
            if (!ready) {
                // asked again, it keeps its place before those begun meanwhile
                InsertWait(std::move(w));
                continue;
            }
        }
        Resume(w.task);
    }
}

}  // namespace engine
