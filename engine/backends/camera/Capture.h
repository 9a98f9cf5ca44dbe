#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/render/Texture.h"
#include "engine/services/Camera.h"

// The two ways of getting camera pictures. Each runs on a worker until it is
// cancelled, and throws a plain sentence when it can't go on.
namespace engine::camera {

using PictureSink = std::function<void(std::shared_ptr<const Texture>)>;

// A video file from its beginning, at its own rate, again and again.
void CaptureFilm(const std::string& path, const PictureSink& sink, std::stop_token stop);

// A V4L2 device, at the size nearest to the one asked for.
void CaptureDevice(const std::string& path, std::optional<CaptureSize> size,
                   const PictureSink& sink, std::stop_token stop);

}  // namespace engine::camera
