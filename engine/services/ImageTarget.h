#pragma once

#include <string>
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Math.h"

namespace engine {

// How well the tracker sees a target in the newest camera picture.
enum class TargetStatus { NoPose, Limited, Tracked, ExtendedTracked };

// Why the status is what it is.
enum class TargetStatusDetail {
    Normal,
    NotObserved,
    Initializing,
    Relocalizing,
    ExcessiveMotion,
    InsufficientFeatures,
    InsufficientLight,
    WrongScale,
    Unknown,
};

// The texts that log lines use, e.g. "NO_POSE" and "NOT_OBSERVED".
std::string_view StatusText(TargetStatus status);
std::string_view StatusDetailText(TargetStatusDetail detail);

// An image target that the tracker made at run time from a picture: the
// component on the target's scene object. Only the tracker makes them.
class ImageTarget : public Component {
public:
    ImageTarget() = default;
    // A copy would be a target that nothing tracks.
    ImageTarget(const ImageTarget&) = delete;

    const std::string& TargetName() const { return name_; }
    // Width and height in metres: the printed width, and the height in the
    // picture's proportion.
    Vec2 GetSize() const { return size_; }

    // The last reported status; a new target is at no pose, not observed.
    TargetStatus Status() const { return status_; }
    TargetStatusDetail StatusDetail() const { return detail_; }

    // Every status report.
    Event<TargetStatus, TargetStatusDetail> statusReported;

private:
    friend class Tracker;
    void Setup(std::string name, const Texture* picture, float printedWidth);
    void Deliver(TargetStatus status, TargetStatusDetail detail);

    std::string name_;
    Vec2 size_{};
    TargetStatus status_ = TargetStatus::NoPose;
    TargetStatusDetail detail_ = TargetStatusDetail::NotObserved;
};

}  // namespace engine
