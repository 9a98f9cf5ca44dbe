#pragma once

#include <exception>

namespace engine {

// Writes the failure's message to the log as an error line.
void LogFailure(std::exception_ptr failure);

// The boundary between the engine and the app: runs `call` and logs a failure
// instead of passing it on.
template <class F>
void Guard(F&& call) {
    try {
        call();
    } catch (...) {
        LogFailure(std::current_exception());
    }
}

}  // namespace engine
