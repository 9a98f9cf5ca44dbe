#include "engine/services/Services.h"

#include <stdexcept>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
template <class T>
T& Need(const std::shared_ptr<T>& p, const char* what) {
    if (!p) throw std::logic_error(std::string("the ") + what + " service is not set");
    return *p;
}
}  // namespace

Services& Services::Current() { return Runtime::Current().GetServices(); }
Settings& Services::GetSettings() { return Need(Current().settings, "settings"); }
WebTransport& Services::GetWeb() { return Need(Current().web, "web"); }
Files& Services::GetFiles() { return Need(Current().files, "files"); }
Device& Services::GetDevice() { return Need(Current().device, "device"); }
Tracker& Services::GetTracker() { return Need(Current().tracker, "tracker"); }

}  // namespace engine
