#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/services/Camera.h"
#include "engine/services/QrCodes.h"
#include "qr/CaptureSizeChoice.h"
#include "qr/RectSnapshot.h"

namespace qr {

// What the two scanners share. While enabled it runs the camera, keeps its
// picture fitted in the feed's parent, restarts it when it freezes, and looks
// for a code ten times a second. The scanners differ only in what they do with
// a text and in how they sit out a pause of the app.
class CameraScanner : public engine::Component {
public:
    using DeviceCamera = qr::DeviceCamera;

    DeviceCamera deviceCamera = DeviceCamera::Default_BestPerformances_LowResolution;
    std::string SavedQRCodeScannedText;  // the whole text of the last find
    // After a find: deactivate this object, or else search again a second later.
    bool HideWhenQRCodeIsFound = false;
    bool Debug_Mode = false;  // whether start-up shows the developer buttons
    std::vector<engine::Ref<engine::ui::Label>> QRCodeDisplayedText;
    // Centred when it is anchored at its parent's lower-left corner.
    engine::Ref<engine::ui::Picture> CameraFeed;
    // These four may stay unset, but a console panel needs its text.
    engine::Ref<engine::SceneObject> GO_Reticle;
    engine::Ref<engine::SceneObject> DebugModeButtons;
    engine::Ref<engine::SceneObject> DebugDevConsoleGo;
    engine::Ref<engine::ui::Label> DebugDevConsoleText;

    // A line for the log and for the developer console.
    void Log(const std::string& msg);
    void LogError(const std::string& msg);
    // Shows the developer console in place of the decoded-text labels, or hides it again.
    void Set_DevConsole();

    // Each restarts the camera in that resolution mode.
    void SetMode_BestMatchToScreenSizeRatio();
    void SetMode_BestQuality_WorstPerformances();
    void SetMode_Default_BestPerformances_LowResolution();

protected:
    CameraScanner() = default;

    void OnEnabled() override;
    void OnFixedStep() override;
    void OnPause(bool pauseStatus) override;
    void OnFocus(bool hasFocus) override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Acts on a decoded text. False when it is of no use: the search goes on.
    virtual bool TakeText(const std::string& text) = 0;
    // The app has paused or lost the focus.
    virtual void Suspend() = 0;

    // Ends every task, lets go of a playing stream and forgets the last find.
    void ResetScanState();
    void PauseStream();

private:
    static constexpr float Max_Camera_Init_Time = 15.0f;    // seconds
    static constexpr float videoFrameCheckInterval = 1.0f;  // seconds
    static constexpr int maxFramesNotUpdated = 30;          // checks in a row

    struct StreamSnapshot {
        int RotationAngle = 0, Width = 0, Height = 0;
        static StreamSnapshot Of(const engine::CameraStream& stream);
        friend bool operator==(StreamSnapshot, StreamSnapshot) = default;
    };

    void AppendToConsole(const std::string& msg);

    engine::Task IE_Start();
    void ResetCamera();
    void SetInForeground(bool inForeground);

    engine::Task SetUpVideoStream();
    std::optional<engine::CaptureSize> SizeToRequest(const engine::CameraDevice& cameraDevice,
                                                     const Machine& machine);
    bool StreamPlays() const;
    bool MayUseStream() const;

    engine::Task IE_Find_QRCode();
    std::string DecodeCurrentPicture();

    void UpdateVideoStreamDisplay();
    const engine::ui::RectTransform& FittingBox() const;
    bool DisplayIsAsLaidOut() const;
    void CheckVideoFeed();

    bool isSearchingForQrCodes_Active = false;
    bool IE_Start_Running = false;
    int Saved_targetFrameRate = -1;

    std::shared_ptr<engine::CameraStream> VideoStream;
    std::unique_ptr<engine::QrReader> barcodeReader;
    std::vector<std::uint8_t> pixels_;  // kept, so that a decode allocates no picture
    bool QRCode_Found = false;

    // The last layout and what it left behind.
    bool Please_UpdateVideoStreamDisplay = true;
    float aspectRatio = 1;
    float rotationZ = 0;
    StreamSnapshot Saved_VideoStream;
    RectSnapshot Saved_Raw_RT, Saved_Parent_RT;

    float videoFrameCheckTimer = 0;
    int framesNotUpdated = 0;
};

}  // namespace qr
