#pragma once

#include <stdexcept>
#include <string>

#include "engine/runtime/Text.h"
#include "engine/testing/Process.h"
#include "engine/testing/RunUntil.h"

// The sample content server in a process of its own, whose memory and threads
// are not the benchmark's.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& folder)
        : process_({PROGRAM_FOLDER "/pagina-server", folder}) {
        if (!engine::testkit::Eventually([&] { return process_.Output().ends_with('\n'); }))
            throw std::runtime_error("the server did not start: " + process_.Errors());
    }

    std::string Base() const { return engine::Split(process_.Output(), '\n').front(); }

private:
    engine::testkit::Process process_;
};
