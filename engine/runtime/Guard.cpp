/*
 * Rethrows the stored failure to learn its type, so the pointer must hold one.
 */
#include "engine/runtime/Guard.h"

#include "engine/runtime/Log.h"

namespace engine {

void LogFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("a step failed without saying why");
    }
}

}  // namespace engine
