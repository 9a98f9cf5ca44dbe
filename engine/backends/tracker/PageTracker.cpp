/*
 * Connects the scene's image targets with a recognizer that works in the background. Each update
 * first drops the targets that are gone; this must come before statuses are set, because those
 * steps dereference every target left in the map. Then, while there is a Backdrop, a new camera
 * picture is handed over and any finished result is taken, which may be of an earlier picture.
 * Without a Backdrop the feed is closed and all pages are lost.
 */
#include "engine/backends/tracker/PageTracker.h"

#include "engine/backends/tracker/BackgroundRecognizer.h"
#include "engine/backends/tracker/Pose.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/Services.h"

namespace engine {

namespace {

TrackerInitResult CheckCamera(Camera& camera) {
    if (!camera.HasPermission()) return {false, "the tracker may not use the camera"};
    if (camera.Devices().empty()) return {false, "the tracker finds no camera"};
    return {};
}

}  // namespace

PageTracker::PageTracker() : recognizer_(std::make_unique<tracking::BackgroundRecognizer>()) {}

// The header only declares BackgroundRecognizer, and the unique_ptr needs the whole type to
// destroy it.
PageTracker::~PageTracker() = default;

void PageTracker::TargetAdded(ImageTarget& target, std::shared_ptr<const Texture> picture) {
    // Numbers are not used twice, so a late result or refusal for a page that is gone cannot land
    // on a newer target.
    pages_.emplace(nextPage_, &target);
    recognizer_->Learn(nextPage_++, std::move(picture));
}

void PageTracker::Update() {
    if (!InitializationEnded()) Initialize();
    TendPages();
    if (auto* backdrop = Runtime::Current().ActiveScene().FindComponent<Backdrop>()) {
        Watch(*backdrop);
    } else {
        feed_.reset();
        recognizer_->TakeResult();  // a late one would keep its picture alive
        LoseAll();
    }
}

// A failure is not final: a camera that turns up later is used all the same.
void PageTracker::Initialize() {
    Camera& camera = Services::GetCamera();
    // Asked for once and then polled at each update, so that nothing waits for the user's answer.
    if (!permission_) permission_ = camera.RequestPermission();
    if (permission_->ready()) EndInitialization(CheckCamera(camera));
}

void PageTracker::TendPages() {
    // Gathered first, since erasing within the loop would invalidate its iterator.
    std::set<tracking::PageId> gone;
    for (const auto& [page, target] : pages_)
        if (!target) gone.insert(page);
    for (tracking::PageId page : gone) pages_.erase(page);
    if (!gone.empty()) recognizer_->Forget(std::move(gone));

    for (const auto& [page, reason] : recognizer_->TakeRefusals()) {
        // The target may have gone while its picture was being learned, and the lookup with []
        // would then add an empty entry.
        if (!pages_.contains(page)) continue;
        Log::Error("image target " + pages_[page]->TargetName() + " cannot be tracked: " + reason);
    }
}

void PageTracker::Watch(Backdrop& backdrop) {
    if (!feed_) {
        Camera& camera = Services::GetCamera();
        if (const auto check = CheckCamera(camera); !check.success) Log::Error(check.error);
        feed_.emplace(camera);
    }
    if (auto picture = feed_->NewPicture()) recognizer_->Look(std::move(picture), Time::Now());

    // Taken before the check for a stall, so that no old result is left waiting for a later
    // update.
    const auto result = recognizer_->TakeResult();
    if (feed_->Stalled()) return LoseAll();
    // Without a new result the backdrop and the statuses stay as they are. A result from before
    // this feed was opened is dropped.
    if (!result || result->time < feed_->OpenedAt()) return;

    // Picture, projection and poses all come from one result, so the pages lie on the very picture
    // they were measured in, however late it is.
    backdrop.picture = result->picture;
    backdrop.projection = tracking::AssumedProjection(*result->picture);
    // Losses go first: when one page replaces another, the last word is that one was found.
    for (const auto& [page, target] : pages_)
        if (!result->sightings.contains(page)) SetTracked(*target, false);
    for (const auto& [page, corners] : result->sightings) {
        if (!pages_.contains(page)) continue;
        ImageTarget& target = *pages_[page];
        tracking::PlacePage(target.GetTransform(), target.GetSize(), corners, backdrop.projection);
        SetTracked(target, true);
    }
}

void PageTracker::SetTracked(ImageTarget& target, bool tracked) {
    if (tracked == (target.Status() == TargetStatus::Tracked)) return;
    if (tracked)
        Report(target, TargetStatus::Tracked, TargetStatusDetail::Normal);
    else
        Report(target, TargetStatus::NoPose, TargetStatusDetail::NotObserved);
}

void PageTracker::LoseAll() {
    for (const auto& [page, target] : pages_) SetTracked(*target, false);
}

}  // namespace engine
