#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "engine/backends/ByteSource.h"
#include "engine/backends/web/WebTimeouts.h"

namespace engine {

// A file on a web server, to be read at any place by one worker. It is
// downloaded as far as it is read and kept on disk, so reading again costs no
// traffic. A jump ahead becomes a range request; a server without ranges is
// read on until it gets there. A connection that breaks is made again for as
// long as that brings new bytes. Once `stop` is set, a waiting read throws at once.
std::unique_ptr<ByteSource> OpenHttpFile(std::string address, WebTimeouts timeouts,
                                         std::stop_token stop);

}  // namespace engine
