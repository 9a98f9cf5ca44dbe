#pragma once

#include <cstddef>
#include <memory>
#include <stop_token>

namespace engine {

// A limited amount of something (bytes, pixels, connections) that threads
// take shares of. Copies draw on the same amount.
class Budget {
public:
    // Goes back to the budget when it is let go, on any thread.
    using Share = std::shared_ptr<void>;

    explicit Budget(std::size_t total);

    // Null when not enough is left.
    Share TryTake(std::size_t amount);
    // Waits until enough is left; null when `stop` comes first.
    Share Take(std::size_t amount, std::stop_token stop);

private:
    struct State;
    Share Deduct(std::size_t amount);

    std::shared_ptr<State> state_;
};

}  // namespace engine
