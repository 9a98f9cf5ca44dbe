#pragma once

#include <filesystem>
#include <string>

#include "tools/sample/FilmPlan.h"

namespace tools::sample {

inline constexpr const char* kQrCodeName = "qr.png";
inline constexpr const char* kFilmName = "film.mp4";

// Writes all that a first run needs into `folder`: the book with the plan's
// pages, the QR code that leads to it on the server at `base`, and the film.
// Throws when `base` is no base address or a file can't be written.
void WriteSample(const std::filesystem::path& folder, const std::string& base,
                 const FilmPlan& plan = {});

}  // namespace tools::sample
