/*
 * Reports the screen size it is told and the machine's memory, which is read once from a meminfo
 * file on construction.
 */
#include "engine/backends/window/SystemDevice.h"

#include <fstream>
#include <sstream>

namespace engine {

SystemDevice::SystemDevice(int width, int height, const std::string& meminfo)
    : width_(width), height_(height), memoryMB_(ReadMemTotalMB(meminfo)) {}

int ReadMemTotalMB(const std::string& meminfo) {
    std::ifstream in(meminfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        // Skips the 9 characters of the label.
        std::istringstream fields(line.substr(9));
        long long amount = 0;
        std::string unit;
        if (!(fields >> amount) || amount < 0) return 0;
        fields >> unit;
        // Rounds down: 16384000 kB gives 16000. Another unit, or none, counts as unreadable.
        return unit == "kB" ? int(amount / 1024) : 0;
    }
    return 0;
}

}  // namespace engine
