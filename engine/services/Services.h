#pragma once

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Device;
class Files;
class Pumped;
class QrCodes;
class Settings;
class Tracker;
class Video;
class WebTransport;

// The platform as components see it: real backends in the app, doubles in
// tests. An Engine makes one set the current one.
struct Services {
    std::shared_ptr<Settings> settings{};
    std::shared_ptr<WebTransport> web{};
    std::shared_ptr<Files> files{};
    std::shared_ptr<Device> device{};
    std::shared_ptr<Tracker> tracker{};
    std::shared_ptr<Camera> camera{};
    std::shared_ptr<QrCodes> qrCodes{};
    std::shared_ptr<Video> video{};

    // Those that are set and work in the platform phase, in the order they do.
    std::vector<Pumped*> Pumps() const;

    // Of the current set; each throws when its service is not set.
    static Settings& GetSettings();
    static WebTransport& GetWeb();
    static Files& GetFiles();
    static Device& GetDevice();
    static Tracker& GetTracker();
    static Camera& GetCamera();
    static QrCodes& GetQrCodes();
    static Video& GetVideo();
};

// Makes a set of services the current one for as long as it lives.
class CurrentServices {
public:
    explicit CurrentServices(Services services);
    ~CurrentServices();
    CurrentServices(const CurrentServices&) = delete;
    CurrentServices& operator=(const CurrentServices&) = delete;

protected:
    const Services services_;
};

}  // namespace engine
