#pragma once

#include <memory>

namespace engine {

class Settings;
class WebTransport;
class Files;
class Device;
class Tracker;

// The platform services that components reach through the runtime, so that
// tests can swap in doubles. Unset services throw when asked for.
struct Services {
    std::shared_ptr<Settings> settings;
    std::shared_ptr<WebTransport> web;
    std::shared_ptr<Files> files;
    std::shared_ptr<Device> device;
    std::shared_ptr<Tracker> tracker;

    // The services of the running runtime.
    static Services& Current();
    static Settings& GetSettings();
    static WebTransport& GetWeb();
    static Files& GetFiles();
    static Device& GetDevice();
    static Tracker& GetTracker();
};

}  // namespace engine
