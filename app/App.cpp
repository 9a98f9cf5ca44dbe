/*
 * Assembles the program and drives its frames. Construction checks the configuration, builds the
 * device, engine and window, installs signal handling, publishes both server addresses, registers
 * the scene builders and loads the chosen scene. RunUntil then passes the clock a callback that
 * takes input and decides when to stop.
 */
#include "app/App.h"

#include <malloc.h>

#include <atomic>
#include <csignal>

#include "app/Scenes.h"
#include "engine/backends/camera/SystemCamera.h"
#include "engine/backends/qr/ZxingQrCodes.h"
#include "engine/backends/storage/DiskFiles.h"
#include "engine/backends/storage/JsonSettings.h"
#include "engine/backends/tracker/PageTracker.h"
#include "engine/backends/video/StreamedVideo.h"
#include "engine/backends/web/CurlWeb.h"
#include "engine/runtime/RealClock.h"

namespace app {

using namespace engine;

namespace {

constexpr int kWindowWidth = 960, kWindowHeight = 720;  // the shape of most cameras' pictures

// Handlers only set this flag, and RunUntil polls it, so a signal ends the app by the normal path
// and destructors still run. It is not reset, so a later RunUntil would end at once.
std::atomic<bool> g_signalled = false;

void CatchSignals() {
    struct sigaction action {};
    action.sa_handler = [](int) { g_signalled = true; };
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a peer that hangs up, or a closed log, is no reason to die
}

// Left alone, the allocator learns to keep freed pictures, in every thread's own heap.
void ReturnLargeBlocksToTheSystem() {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
}

// Makes the check part of the initialiser list, so a bad configuration throws before the device or
// any backend is created.
Config Checked(Config config) {
    CheckConfig(config);
    return config;
}

Services RealServices(const Config& config, std::shared_ptr<Device> device) {
    Services services;
    services.settings = std::make_shared<JsonSettings>(config.dataFolder + "/settings.json");
    services.web = std::make_shared<CurlWeb>();
    services.files = std::make_shared<DiskFiles>(config.dataFolder);
    services.device = std::move(device);
    services.tracker = std::make_shared<PageTracker>();
    services.camera = std::make_shared<SystemCamera>(config.camera);
    services.qrCodes = std::make_shared<ZxingQrCodes>();
    services.video = std::make_shared<StreamedVideo>();
    return services;
}

}  // namespace

// Members are built in the order the class declares them: config_ first, since the services read
// it, then device_, which engine_ and window_ both use.
App::App(Config config)
    : config_(Checked(std::move(config))),
      device_(std::make_shared<SystemDevice>(kWindowWidth, kWindowHeight)),
      engine_(RealServices(config_, device_)),
      window_("pagina", engine_, *device_) {
    CatchSignals();
    ReturnLargeBlocksToTheSystem();
    content::Servers::first = config_.firstServer;
    content::Servers::second = config_.secondServer;
    // Capturing the entry by reference is sound because Scenes() views a static array that
    // outlives the engine.
    for (const SceneEntry& entry : Scenes())
        engine_.RegisterScene(entry.name,
                              [this, &entry](Scene& scene) { entry.build(scene, config_); });
    engine_.LoadScene(config_.scene);
}

bool App::RunUntil(const std::function<bool()>& done) {
    bool ended = false;
    RealClock(engine_).Run([&] {
        window_.HandleInput();
        // Closing wins over `done`: if both happen in one pass, `done` is not asked and the result
        // is false.
        ended = g_signalled || window_.WasClosed();
        return ended || done();
    });
    return !ended;
}

}  // namespace app
