/*
 * Keeps the name, physical size and last reported status of one image target, and turns statuses
 * into log texts. Setup checks the picture and the printed width before it fills in name and size.
 * Deliver then takes each report, stores it and passes it to the listeners of `statusReported`.
 */
#include "engine/services/ImageTarget.h"

#include <stdexcept>

namespace engine {

std::string_view StatusText(TargetStatus status) {
    switch (status) {
        case TargetStatus::NoPose:
            return "NO_POSE";
        case TargetStatus::Limited:
            return "LIMITED";
        case TargetStatus::Tracked:
            return "TRACKED";
        case TargetStatus::ExtendedTracked:
            return "EXTENDED_TRACKED";
    }
    // Reached only by a value outside the enumerators.
    return "UNKNOWN";
}

std::string_view StatusDetailText(TargetStatusDetail detail) {
    switch (detail) {
        case TargetStatusDetail::Normal:
            return "NORMAL";
        case TargetStatusDetail::NotObserved:
            return "NOT_OBSERVED";
        case TargetStatusDetail::Initializing:
            return "INITIALIZING";
        case TargetStatusDetail::Relocalizing:
            return "RELOCALIZING";
        case TargetStatusDetail::ExcessiveMotion:
            return "EXCESSIVE_MOTION";
        case TargetStatusDetail::InsufficientFeatures:
            return "INSUFFICIENT_FEATURES";
        case TargetStatusDetail::InsufficientLight:
            return "INSUFFICIENT_LIGHT";
        case TargetStatusDetail::WrongScale:
            return "WRONG_SCALE";
        case TargetStatusDetail::Unknown:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

void ImageTarget::Setup(std::string name, const Texture* picture, float printedWidth) {
    // All checks come before the first assignment, so a throw leaves name and size as they were.
    if (!picture) throw std::invalid_argument("an image target needs a picture");
    if (picture->Width() <= 0 || picture->Height() <= 0)
        throw std::invalid_argument("the picture of image target " + name + " is empty");
    if (!picture->readable)
        throw std::invalid_argument("the picture of image target " + name +
                                    " must keep its pixels readable");
    // Written as a negation so that NaN is refused as well.
    if (!(printedWidth > 0))
        throw std::invalid_argument("the printed width of image target " + name +
                                    " must be above 0");
    name_ = std::move(name);
    // A 1000 x 1500 picture printed 0.2 wide gives a size of 0.2 x 0.3.
    size_ = {printedWidth, printedWidth * float(picture->Height()) / float(picture->Width())};
}

void ImageTarget::Deliver(TargetStatus status, TargetStatusDetail detail) {
    // Stored before the event is raised, so a listener that asks for Status() gets the new value.
    status_ = status;
    detail_ = detail;
    statusReported.Raise(status, detail);
}

}  // namespace engine
