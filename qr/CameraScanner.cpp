/*
 * Scans QR codes from a live camera and shows its picture fitted into a box. Enabling starts
 * IE_Start, which gets permission, waits for SetUpVideoStream and then launches the search loop
 * IE_Find_QRCode. Separately, the fixed step lays the picture out and restarts a stream that stops
 * delivering. These paths share VideoStream and the flags around it, so a reset stops the tasks
 * before it drops the stream.
 */
#include "qr/CameraScanner.h"

#include <exception>

#include "engine/services/Device.h"
#include "qr/Fitting.h"

namespace qr {

using engine::Seconds;
using engine::Services;

namespace {

constexpr int kScanFrameRate = 60;
// In seconds.
constexpr double kFirstPicturePoll = 0.1;
constexpr double kWaitBeforeSearch = 1.0;
constexpr double kSearchInterval = 0.1;
constexpr double kWaitAfterFind = 1.0;

// Holds a flag up for as long as it lives: in a task, however the task ends.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RaisedFlag() { flag_ = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    // The flag must outlive this object, because the destructor writes to it.
    bool& flag_;
};

float Now() { return float(engine::Time::Now()); }

bool HasPicture(const engine::CameraStream& stream) {
    // Until the first picture arrives, the reported size is a placeholder and must not be used for
    // layout.
    return stream.Width() > engine::CameraStream::kSizeWithoutPicture;
}

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

// ---- developer console -----------------------------------------------------

void CameraScanner::Log(const std::string& msg) {
    engine::Log::Info(msg);
    AppendToConsole(msg);
}

void CameraScanner::LogError(const std::string& msg) {
    engine::Log::Error(msg);
    AppendToConsole(msg);
}

void CameraScanner::AppendToConsole(const std::string& msg) {
    if (!DebugDevConsoleText) return;
    std::string& text = DebugDevConsoleText->text;
    text += text.empty() ? "- " : "\n- ";
    text += msg;
}

void CameraScanner::Set_DevConsole() {
    if (!DebugDevConsoleGo) return;
    const bool show = !DebugDevConsoleGo->ActiveSelf();
    // Logged before the switch; when hiding, the console text is cleared just after, so this line
    // stays in the engine's log alone.
    Log(show ? "Displaying the developer console in the app"
             : "Hiding the developer console in the app");
    DebugDevConsoleGo->SetActive(show);
    if (!show) DebugDevConsoleText->text.clear();
    for (auto& label : QRCodeDisplayedText) {
        label->text.clear();
        label->Object().SetActive(!show);
    }
}

// ---- lifecycle -------------------------------------------------------------

void CameraScanner::OnEnabled() {
    isSearchingForQrCodes_Active = true;
    // Read before the scanner sets its own rate, so that OnDisabled can put the old one back.
    Saved_targetFrameRate = engine::Application::TargetFrameRate();
    engine::Application::SetTargetFrameRate(kScanFrameRate);
    QRCode_Found = false;
    StartTask(IE_Start());
}

engine::Task CameraScanner::IE_Start() {
    // A second start while one is still waiting for permission or the camera ends here, so two
    // setups don't open streams side by side.
    if (IE_Start_Running) co_return;
    const RaisedFlag running(IE_Start_Running);
    Please_UpdateVideoStreamDisplay = true;
    engine::Camera& camera = Services::GetCamera();
    co_await camera.RequestPermission();
    if (camera.HasPermission()) {
        Log("WebCam authorization granted, initializing camera");
        barcodeReader = Services::GetQrCodes().MakeReader();
        // Setup also returns normally when it fails, so the search starts either way; MayUseStream
        // keeps it idle while no stream plays.
        co_await StartTask(SetUpVideoStream());
        if (GO_Reticle) GO_Reticle->SetActive(true);
        co_await Seconds{kWaitBeforeSearch};
        // Not awaited: IE_Start finishes and lowers its running flag while the search goes on.
        StartTask(IE_Find_QRCode());
    } else {
        LogError("WebCam authorization denied");
    }
    if (DebugModeButtons) DebugModeButtons->SetActive(Debug_Mode);
}

void CameraScanner::OnDisabled() {
    // Lowered so that later pause and focus events can't start the stream again while the scanner
    // is disabled.
    isSearchingForQrCodes_Active = false;
    engine::Application::SetTargetFrameRate(Saved_targetFrameRate);
    if (StreamPlays()) VideoStream->Stop();
    if (GO_Reticle) GO_Reticle->SetActive(false);
}

void CameraScanner::OnDestroyed() {
    ResetScanState();
    VideoStream.reset();  // also one that doesn't play
}

void CameraScanner::OnPause(bool pauseStatus) { SetInForeground(!pauseStatus); }

void CameraScanner::OnFocus(bool hasFocus) { SetInForeground(hasFocus); }

// Pause and focus events both end up here, so one return to the app may call it twice; a stream
// that already plays is left as it is.
void CameraScanner::SetInForeground(bool inForeground) {
    if (!isSearchingForQrCodes_Active) return;
    if (!inForeground)
        Suspend();
    else if (VideoStream && !VideoStream->IsPlaying())
        VideoStream->Play();
}

void CameraScanner::ResetScanState() {
    // Must come first: the setup and search tasks use VideoStream after their waits and would
    // otherwise resume without one.
    StopAllTasks();
    if (StreamPlays()) {
        VideoStream->Stop();
        VideoStream.reset();
    }
    QRCode_Found = false;
    IE_Start_Running = false;
    // Needed whenever the stream is dropped: with this flag up, OnFixedStep skips
    // DisplayIsAsLaidOut, which dereferences VideoStream.
    Please_UpdateVideoStreamDisplay = true;
    SavedQRCodeScannedText.clear();
    // When the scene ends, the labels may go before the scanner does.
    for (auto& label : QRCodeDisplayedText)
        if (label) label->text.clear();
}

void CameraScanner::ResetCamera() {
    Log("Resetting the camera and restarting the scan process");
    ResetScanState();
    StartTask(IE_Start());
}

void CameraScanner::SetMode_BestMatchToScreenSizeRatio() {
    Log("SetMode_BestMatchToScreenSizeRatio()");
    // Set before the reset, because the restarted setup reads the mode when it chooses a capture
    // size.
    deviceCamera = DeviceCamera::BestMatchToScreenSizeRatio;
    ResetCamera();
}

void CameraScanner::SetMode_BestQuality_WorstPerformances() {
    Log("SetMode_BestQuality_WorstPerformances()");
    deviceCamera = DeviceCamera::BestQuality_WorstPerformances;
    ResetCamera();
}

void CameraScanner::SetMode_Default_BestPerformances_LowResolution() {
    Log("SetMode_Default_BestPerformances_LowResolution()");
    deviceCamera = DeviceCamera::Default_BestPerformances_LowResolution;
    ResetCamera();
}

// ---- camera stream ---------------------------------------------------------

engine::Task CameraScanner::SetUpVideoStream() {
    const engine::Device& device = Services::GetDevice();
    const Machine machine{device.ScreenWidth(), device.ScreenHeight(), device.SystemMemoryMB()};
    const std::string timeOut = engine::FloatToText(Max_Camera_Init_Time);
    engine::Camera& camera = Services::GetCamera();

    float startTime = Now();
    // The device list may be empty at first, so it is polled every frame until the time limit.
    while (camera.Devices().empty()) {
        if (Now() - startTime > Max_Camera_Init_Time) {
            LogError("No cameras found after waiting for " + timeOut + " seconds");
            co_return;
        }
        co_await engine::NextFrame{};
    }
    // Held in a local because cameraDevice is still used below, after the choice.
    const std::vector<engine::CameraDevice> devices = camera.Devices();
    const engine::CameraDevice* cameraDevice = engine::ChooseCamera(devices);
    if (cameraDevice == nullptr) {
        LogError("No webcam/camera found");
        co_return;
    }

    Log("Current screen resolution: " + SizeText(machine.screenWidth, machine.screenHeight));
    VideoStream = camera.Open(cameraDevice->name, SizeToRequest(*cameraDevice, machine));
    VideoStream->Play();
    // The feed merely refers to the stream; VideoStream owns it and decides how long it lives.
    CameraFeed->stream = VideoStream.get();

    // The clock starts afresh, so both waits together can take twice Max_Camera_Init_Time. A
    // timeout here leaves the stream open, and a picture that arrives later is still laid out and
    // searched.
    startTime = Now();
    while (!HasPicture(*VideoStream)) {
        if (Now() - startTime > Max_Camera_Init_Time) {
            LogError("Camera initialization timed out (" + timeOut +
                     " seconds). Please check your camera settings.");
            co_return;
        }
        co_await Seconds{kFirstPicturePoll};
    }
    Log("Camera initialized successfully.");
}

// Returns no size when the camera lists none, which leaves the choice to Open. If sizes exist but
// none suits the mode, the first one listed is used.
std::optional<engine::CaptureSize> CameraScanner::SizeToRequest(
    const engine::CameraDevice& cameraDevice, const Machine& machine) {
    const auto& sizes = cameraDevice.captureSizes;
    if (sizes.empty()) {
        Log("Initializing video stream with default settings");
        return std::nullopt;
    }
    auto size = ChooseCaptureSize(sizes, deviceCamera, machine);
    if (!size) {
        LogError("No suitable resolution found. Using default settings.");
        size = sizes.front();
    }
    Log("Best resolution found: " + SizeText(size->width, size->height));
    return size;
}

bool CameraScanner::StreamPlays() const { return VideoStream && VideoStream->IsPlaying(); }

// Permission is checked on each use, so decoding and layout pause while it is missing.
bool CameraScanner::MayUseStream() const {
    return StreamPlays() && Services::GetCamera().HasPermission();
}

void CameraScanner::PauseStream() {
    if (StreamPlays()) VideoStream->Pause();
}

// ---- decoding --------------------------------------------------------------

engine::Task CameraScanner::IE_Find_QRCode() {
    while (!QRCode_Found) {
        // Empty text stands for no usable stream, no code or a failed decode; all three lead to
        // another try after kSearchInterval.
        const std::string text = MayUseStream() ? DecodeCurrentPicture() : std::string();
        if (!text.empty()) {
            Log("Decoded QR Code: " + text);
            QRCode_Found = true;
            const bool taken = TakeText(text);
            // On this path QRCode_Found stays true until OnEnabled or a reset clears it.
            if (taken && HideWhenQRCodeIsFound) {
                VideoStream->Stop();
                co_await engine::NextFrame{};
                Log("QR Code found: stopping the video stream and deactivating the scanner.");
                Object().SetActive(false);
                co_return;
            }
            // Accepted text delays the next attempt by 1.0 + 0.1 = 1.1 seconds, refused text by
            // just 0.1.
            if (taken) co_await Seconds{kWaitAfterFind};
            QRCode_Found = false;
        }
        co_await Seconds{kSearchInterval};
    }
}

std::string CameraScanner::DecodeCurrentPicture() {
    // An exception from copying or decoding is logged and becomes an empty result; otherwise it
    // would leave the search task and end the loop.
    try {
        VideoStream->CopyPixels(pixels_);
        return barcodeReader->Decode(pixels_, VideoStream->Width(), VideoStream->Height());
    } catch (const std::exception& failure) {
        LogError(std::string("Error while decoding the QR Code: ") + failure.what());
        return {};
    }
}

// ---- display ---------------------------------------------------------------

void CameraScanner::OnFixedStep() {
    // Detection and layout take separate steps: a difference found in this one raises the flag,
    // and a later step with a usable stream does the layout.
    if (!Please_UpdateVideoStreamDisplay)
        Please_UpdateVideoStreamDisplay = !DisplayIsAsLaidOut();
    else if (MayUseStream())
        UpdateVideoStreamDisplay();

    videoFrameCheckTimer += engine::Time::FrameTime();
    if (videoFrameCheckTimer >= videoFrameCheckInterval) {
        videoFrameCheckTimer = 0;
        CheckVideoFeed();
    }
}

void CameraScanner::UpdateVideoStreamDisplay() {
    // Returning here leaves the layout request up, so the next fixed step tries again.
    if (!HasPicture(*VideoStream)) {
        Log("Waiting for VideoStream to initialize...");
        return;
    }
    aspectRatio = float(VideoStream->Width()) / float(VideoStream->Height());
    // For right angles, three turns one way are one turn the other way.
    rotationZ = float(3 * VideoStream->RotationAngle());

    engine::ui::RectTransform& feed = CameraFeed->Rect();
    feed.localScale = {1, 1, 1};
    CameraFeed->SetNativeSize();  // joins the anchors, so the size delta is the real size
    // Taken from the parent box, not the feed, whose own size is about to be replaced.
    const engine::Vec2 box = FittingBox().GetRect().Size();
    feed.sizeDelta = FitInside(aspectRatio, box, IsSideways(rotationZ));
    // A stream angle of 90 gives 270 here, the same turn as -90.
    feed.SetLocalEulerAngles({0, 0, rotationZ});
    // Half the box is its centre when measured from the lower-left corner, so this relies on the
    // feed's lower anchor being (0, 0) and its pivot central. A box of 400 x 600 gives (200, 300).
    feed.anchoredPosition = box * 0.5f;

    Please_UpdateVideoStreamDisplay = false;
    // The snapshots are taken after the feed's last change; taken earlier, they would differ from
    // the result and ask for another layout.
    Saved_VideoStream = StreamSnapshot::Of(*VideoStream);
    Saved_Raw_RT = RectSnapshot::Of(feed);
    Saved_Parent_RT = RectSnapshot::Of(FittingBox());
}

// Throws when the feed's parent has no rectangle, so callers can use the reference without a
// check.
const engine::ui::RectTransform& CameraScanner::FittingBox() const {
    if (const auto* box = CameraFeed->Rect().ParentRect()) return *box;
    throw engine::MissingReference("object '" + CameraFeed->Name() + "' has no box to fit in");
}

CameraScanner::StreamSnapshot CameraScanner::StreamSnapshot::Of(
    const engine::CameraStream& stream) {
    return {stream.RotationAngle(), stream.Width(), stream.Height()};
}

// There is a stream here: whatever drops it asks for a layout as well.
bool CameraScanner::DisplayIsAsLaidOut() const {
    // A new stream size or angle, or a moved feed or box, makes this false and leads to a new
    // layout.
    return Saved_VideoStream == StreamSnapshot::Of(*VideoStream) &&
           Saved_Raw_RT.Matches(CameraFeed->Rect()) && Saved_Parent_RT.Matches(FittingBox());
}

void CameraScanner::CheckVideoFeed() {
    if (!StreamPlays()) return;
    if (VideoStream->HasNewPicture()) {
        // Counts checks in a row without a new picture, not frames: checks are spaced by
        // videoFrameCheckInterval, and one new picture starts the count again. With a limit of 3,
        // the third stale check restarts the camera.
        framesNotUpdated = 0;
    } else if (++framesNotUpdated >= maxFramesNotUpdated) {
        Log("Video feed appears to be frozen. Restarting camera...");
        ResetCamera();
        // Gives the restarted stream the full number of checks before it can count as frozen.
        framesNotUpdated = 0;
    }
}

}  // namespace qr
