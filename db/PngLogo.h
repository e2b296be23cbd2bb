// Small PNG images for the demo companies' logos (BMP_REPO).
#pragma once

#include <cstdint>
#include <string>

namespace suitedb {

// A width x height RGB PNG: a band of the given colour over a white field,
// stored uncompressed so that no image library is needed.
std::string MakeLogoPng(int width, int height, std::uint32_t rgb);

} // namespace suitedb
