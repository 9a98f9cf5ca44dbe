#pragma once

#include <string>

#include "engine/services/Tracker.h"

namespace engine::testkit {

// A tracker whose initialisation and target statuses the test sets. Statuses
// reach the targets' handlers at the next platform pump, in the order set.
class ScriptedTracker : public Tracker {
public:
    // Initialisation ends now; the waiting handlers are called inside these.
    void SetInitialized() { EndInitialization({}); }
    void SetInitFailed(std::string error) { EndInitialization({false, std::move(error)}); }

    void SetStatus(ImageTarget& target, TargetStatus status,
                   TargetStatusDetail detail = TargetStatusDetail::Normal) {
        Report(target, status, detail);
    }
    // The first living target of that name; throws when there is none.
    void SetStatus(const std::string& targetName, TargetStatus status,
                   TargetStatusDetail detail = TargetStatusDetail::Normal);
    ImageTarget* Find(const std::string& targetName) const;
};

}  // namespace engine::testkit
