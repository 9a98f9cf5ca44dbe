#include "engine/services/ImageTarget.h"

#include <stdexcept>

#include "engine/runtime/Runtime.h"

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

void ImageTarget::Setup(std::string name, std::shared_ptr<Texture> picture, float printedWidth) {
    if (!picture) throw std::invalid_argument("An image target needs a picture");
    if (picture->Width() <= 0 || picture->Height() <= 0)
        throw std::invalid_argument("The picture of image target " + name + " is empty");
    if (!picture->readable)
        throw std::invalid_argument("The picture of image target " + name +
                                    " must keep its pixels readable");
    if (!(printedWidth > 0))
        throw std::invalid_argument("The printed width of image target " + name +
                                    " must be above 0");
    name_ = std::move(name);
    size_ = {printedWidth, printedWidth * float(picture->Height()) / float(picture->Width())};
    picture_ = std::move(picture);
}

int ImageTarget::AddStatusListener(StatusListener listener) {
    statusListeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void ImageTarget::RemoveStatusListener(int id) {
    std::erase_if(statusListeners_, [id](const auto& l) { return l.first == id; });
}

int ImageTarget::AddDestroyListener(DestroyListener listener) {
    destroyListeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void ImageTarget::RemoveDestroyListener(int id) {
    std::erase_if(destroyListeners_, [id](const auto& l) { return l.first == id; });
}

void ImageTarget::Deliver(TargetStatus status, TargetStatusDetail detail) {
    status_ = status;
    detail_ = detail;
    // a listener may subscribe or leave meanwhile: walk a copy, skip the gone
    auto listeners = statusListeners_;
    for (auto& [id, listener] : listeners) {
        bool still = false;
        for (auto& l : statusListeners_) still = still || l.first == id;
        if (still) Runtime::Guard([&] { listener(status, detail); });
    }
}

void ImageTarget::OnDestroyed() {
    statusListeners_.clear();
    auto listeners = std::move(destroyListeners_);
    destroyListeners_.clear();
    for (auto& [id, listener] : listeners) Runtime::Guard(listener);
}

}  // namespace engine
