#pragma once

#include <string>

#include "content/ContentLoader.h"
#include "engine/services/Tracker.h"

// The content loader variant: checks its own code with the second content
// server and runs its entry loop once the tracker has initialised.
class Intro : public content::ContentLoader {
public:
    Intro();

    // The code this screen checks; the build's built-in code unless the scene gives one.
    std::string Cod;
    engine::Ref<engine::ui::Label> codice;

    static std::string BuiltinCode();

protected:
    void OnStart() override;

private:
    // `valor` is not read: the task always checks Cod.
    engine::Task CaricaDati(std::string valor);
    void OnArEngineInitialized(const engine::TrackerInitResult& error);
};
