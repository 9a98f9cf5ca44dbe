#pragma once

#include <string>

namespace engine {

// Where the app may keep files. WebRequest::GetFile writes them.
class Files {
public:
    virtual ~Files() = default;
    // The app's persistent data folder, with no trailing "/". It comes into
    // being with the first file that is written into it.
    virtual std::string DataFolder() = 0;
};

}  // namespace engine
