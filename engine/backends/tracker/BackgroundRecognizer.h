#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/tracker/Recognizer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Mailbox.h"
#include "engine/runtime/Workers.h"

namespace engine::tracking {

// A Recognizer on threads of its own, for the main thread to feed. No call waits.
class BackgroundRecognizer {
public:
    struct Refusal {
        PageId page;
        std::string reason;
    };
    struct Result {
        std::shared_ptr<const Texture> picture;
        double time;
        Sightings sightings;
    };

    BackgroundRecognizer();

    // The picture is let go of within moments, however many pages wait to be learned.
    void Learn(PageId page, std::shared_ptr<const Texture> picture);
    // Also those that are still being learned.
    void Forget(std::set<PageId> pages);
    // Takes the place of an earlier picture that is still waiting.
    void Look(std::shared_ptr<const Texture> picture, double time);

    // The pages that could not be learned, each once.
    std::vector<Refusal> TakeRefusals() { return refusals_.TakeAll(); }
    // The newest look that has ended since the last call.
    std::optional<Result> TakeResult() { return results_.Take(); }

private:
    // One step in learning a page, which is dropped once the page is `forgotten`.
    void Step(Workers& workers, PageId page, std::stop_token forgotten, std::function<void()> work);

    Recognizer recognizer_;  // only the looker touches it
    Mailbox<Refusal> refusals_;
    Latest<Result> results_;
    // Each hands work to the one above it, so they end from the bottom up.
    Workers looker_{1};
    Workers learner_{1};
    Workers reducers_{2};
    std::map<PageId, Job> lessons_;
    Job look_;
};

}  // namespace engine::tracking
