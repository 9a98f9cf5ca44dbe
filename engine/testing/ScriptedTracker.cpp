/*
 * Lets a test address an image target by name and reports the status through the base tracker.
 */
#include "engine/testing/ScriptedTracker.h"

#include <stdexcept>

namespace engine::testkit {

void ScriptedTracker::SetStatus(const std::string& targetName, TargetStatus status,
                                TargetStatusDetail detail) {
    auto* target = Find(targetName);
    if (target == nullptr) throw std::invalid_argument("no image target named " + targetName);
    Report(*target, status, detail);
}

// Of several targets with one name, the first in Targets() wins; nullptr when none matches.
ImageTarget* ScriptedTracker::Find(const std::string& targetName) const {
    for (auto& t : Targets())
        if (t->TargetName() == targetName) return t.Get();
    return nullptr;
}

}  // namespace engine::testkit
