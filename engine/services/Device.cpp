/*
 * Runs the `onVibrate` callback through Runtime::Guard, if one is set.
 */
#include "engine/services/Device.h"

#include "engine/runtime/Runtime.h"

namespace engine {

void Device::NotifyVibrate() const {
    if (onVibrate) Runtime::Guard(onVibrate);
}

}  // namespace engine
