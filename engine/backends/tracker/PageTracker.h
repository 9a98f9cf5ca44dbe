#pragma once

#include <map>
#include <memory>
#include <optional>

#include "engine/backends/tracker/CameraFeed.h"
#include "engine/render/Backdrop.h"
#include "engine/services/Tracker.h"

namespace engine {

namespace tracking {
class BackgroundRecognizer;
}

// The real tracker: it learns each target's picture and finds those pages in the camera's. While
// the scene shows a Backdrop it holds the camera, and gives the backdrop each picture together
// with the poses measured in it. Statuses are reported on change only. All the work is done on
// other threads, and nothing but its own destruction waits for them.
class PageTracker : public Tracker {
public:
    PageTracker();
    ~PageTracker() override;

private:
    void Update() override;
    void TargetAdded(ImageTarget& target, std::shared_ptr<const Texture> picture) override;

    void Initialize();
    void TendPages();
    void Watch(Backdrop& backdrop);
    void SetTracked(ImageTarget& target, bool tracked);
    void LoseAll();

    std::unique_ptr<tracking::BackgroundRecognizer> recognizer_;
    std::map<int, Ref<ImageTarget>> pages_;
    int nextPage_ = 0;
    std::optional<WaitUntil> permission_;
    std::optional<tracking::CameraFeed> feed_;
};

}  // namespace engine
