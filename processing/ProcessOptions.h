#pragma once
// The command-line forms of trimming, resizing and correction, for the
// companion tool: "3:2" or "3:2:portrait"; "1200x800" or "50%"; and
// "B,Or,Og,Ob,t,z".

#include <optional>
#include <string_view>
#include <utility>

#include "processing/Correction.h"
#include "processing/Resize.h"
#include "processing/Trim.h"

namespace processing {

// "1:1", "5:4", "4:3" or "3:2", with ":portrait" for the upright form.
std::optional<TrimParams> ParseTrimOption(std::string_view text);

// A size in pixels ("WIDTHxHEIGHT") or a percentage ("P%") of the picture.
struct ResizeOption {
    int Width = 0, Height = 0; // when Percent is negative
    int Percent = -1;
    // The size for a width × height picture: a percentage as the resize
    // page's percent edit gives it (rnd(width × P / 100), at least 1).
    std::pair<int, int> SizeFor(int width, int height) const;
};
std::optional<ResizeOption> ParseResizeOption(std::string_view text);

// Six numbers separated by commas, accepted by ValidCorrection.
std::optional<CorrectionParams> ParseCorrectionOption(std::string_view text);

} // namespace processing
