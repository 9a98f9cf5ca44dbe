/*
 * Gives components static access to one current set of services. CurrentServices owns the set and
 * publishes its address in `g_current` while it lives; the static getters go through Need, which
 * throws when there is no current set or the service in it is null.
 */
#include "engine/services/Services.h"

#include <stdexcept>
#include <string>

#include "engine/services/Camera.h"
#include "engine/services/Tracker.h"
#include "engine/services/Video.h"
#include "engine/services/WebTransport.h"

namespace engine {

namespace {
// Doesn't own the set: it points into the living CurrentServices.
const Services* g_current = nullptr;

// The member pointer picks the service, so one check serves every getter.
template <class T>
T& Need(std::shared_ptr<T> Services::*service, const char* name) {
    if (g_current == nullptr || !(g_current->*service))
        throw std::logic_error(std::string("the ") + name + " service is not set");
    return *(g_current->*service);
}
}  // namespace

std::vector<Pumped*> Services::Pumps() const {
    // the tracker comes after the camera, so it sees this frame's picture
    std::vector<Pumped*> pumps{web.get(), camera.get(), tracker.get(), video.get()};
    // Services that aren't set leave null entries, which callers must not get.
    std::erase(pumps, nullptr);
    return pumps;
}

Settings& Services::GetSettings() { return Need(&Services::settings, "settings"); }
WebTransport& Services::GetWeb() { return Need(&Services::web, "web"); }
Files& Services::GetFiles() { return Need(&Services::files, "files"); }
Device& Services::GetDevice() { return Need(&Services::device, "device"); }
Tracker& Services::GetTracker() { return Need(&Services::tracker, "tracker"); }
Camera& Services::GetCamera() { return Need(&Services::camera, "camera"); }
QrCodes& Services::GetQrCodes() { return Need(&Services::qrCodes, "QR code"); }
Video& Services::GetVideo() { return Need(&Services::video, "video"); }

CurrentServices::CurrentServices(Services services) : services_(std::move(services)) {
    // A throw here skips the destructor, so the set that is already current stays so.
    if (g_current != nullptr) throw std::logic_error("only one set of services may be current");
    g_current = &services_;
}

CurrentServices::~CurrentServices() { g_current = nullptr; }

}  // namespace engine
