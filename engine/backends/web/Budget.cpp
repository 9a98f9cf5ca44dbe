/*
 * Keeps one number behind a mutex that copies of a Budget share through state_. A share is a
 * shared_ptr whose deleter adds its amount back and wakes the waiters in Take.
 */
#include "engine/backends/web/Budget.h"

#include <condition_variable>
#include <mutex>

namespace engine {

struct Budget::State {
    std::mutex mutex;
    std::condition_variable_any returned;
    std::size_t left = 0;
};

Budget::Budget(std::size_t total) : state_(std::make_shared<State>()) { state_->left = total; }

Budget::Share Budget::TryTake(std::size_t amount) {
    std::lock_guard lock(state_->mutex);
    return amount <= state_->left ? Deduct(amount) : nullptr;
}

Budget::Share Budget::Take(std::size_t amount, std::stop_token stop) {
    std::unique_lock lock(state_->mutex);
    const bool enough = state_->returned.wait(lock, stop, [&] { return amount <= state_->left; });
    return enough ? Deduct(amount) : nullptr;
}

// The caller holds the mutex. The deleter captures state_, so a share may outlive the Budget; the
// pointer it holds only makes it test as non-null.
Budget::Share Budget::Deduct(std::size_t amount) {
    state_->left -= amount;
    return Share(state_.get(), [state = state_, amount](void*) {
        std::lock_guard lock(state->mutex);
        state->left += amount;
        state->returned.notify_all();
    });
}

}  // namespace engine
