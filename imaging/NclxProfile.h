#pragma once
// An ICC profile for the colour a HEIF or AVIF file declares by numbers (an
// nclx colour box: primaries and transfer as ITU-T H.273 numbers them), so
// that pixels saved from it keep their colours in a file that can only say
// so with a profile. Built by hand (a version 2 matrix/curve display
// profile), without a colour-management library.

#include <cstdint>
#include <vector>

namespace imaging {

// The profile, or empty when the numbers mean sRGB (nothing to say), are
// unspecified, or describe what a matrix/curve profile cannot (PQ and HLG
// transfers, unknown primaries).
std::vector<uint8_t> ProfileForNclx(int primaries, int transfer);

} // namespace imaging
