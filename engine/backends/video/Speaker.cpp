#include "engine/backends/video/Speaker.h"

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

namespace engine::video {

namespace {
constexpr Uint16 kSamplesPerBuffer = 1024;

// SDL's table of open devices has no lock of its own.
std::mutex g_deviceTable;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every missing card on the terminal unless it is given a handler.
void SilenceAlsa() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY);  // stays loaded, and so the handler set
    if (void* setHandler = alsa ? ::dlsym(alsa, "snd_lib_error_set_handler") : nullptr)
        reinterpret_cast<int (*)(decltype(&IgnoreAlsaError))>(setHandler)(IgnoreAlsaError);
}
}  // namespace

SoundSystem::SoundSystem() {
    SilenceAlsa();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

SoundSystem::~SoundSystem() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Speaker::Speaker() {
    SDL_AudioSpec format{};
    format.freq = kRate;
    format.format = AUDIO_S16SYS;
    format.channels = 2;
    format.samples = kSamplesPerBuffer;
    std::lock_guard lock(g_deviceTable);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (IsOpen()) SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
    if (IsOpen()) {
        SDL_ClearQueuedAudio(device_);
        std::lock_guard lock(g_deviceTable);
        SDL_CloseAudioDevice(device_);
    }
    SDL_TLSCleanup();  // SDL frees a thread's error text only on the threads it made itself
}

void Speaker::Queue(std::span<const Sample> samples) {
    SDL_QueueAudio(device_, samples.data(), Uint32(samples.size_bytes()));
}

double Speaker::QueuedSeconds() const {
    return double(SDL_GetQueuedAudioSize(device_)) / sizeof(Sample) / kRate;
}

}  // namespace engine::video
