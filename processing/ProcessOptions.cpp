#include "processing/ProcessOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace processing {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

template <class T> std::optional<T> Number(std::string_view text)
{
    T value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<TrimParams> ParseTrimOption(std::string_view text)
{
    const auto parts = Split(text, ':');
    if (parts.size() != 2 && !(parts.size() == 3 && parts[2] == "portrait"))
        return std::nullopt;
    const auto a = Number<int>(parts[0]), b = Number<int>(parts[1]);
    if (!a || !b)
        return std::nullopt;
    for (int index = 0; index < static_cast<int>(kAspectItems.size()); ++index)
        if (AspectRatioOf(index, false) == AspectRatio { *a, *b })
            return TrimParams { index, parts.size() == 3 };
    return std::nullopt;
}

std::pair<int, int> ResizeOption::SizeFor(int width, int height) const
{
    if (Percent < 0)
        return { Width, Height };
    const auto scaled
        = [&](int size) { return static_cast<int>(std::max(1.0, std::nearbyint(size * double(Percent) / 100))); };
    return { scaled(width), scaled(height) };
}

std::optional<ResizeOption> ParseResizeOption(std::string_view text)
{
    if (text.size() > 1 && text.back() == '%') {
        const auto percent = Number<int>(text.substr(0, text.size() - 1));
        if (!percent || *percent <= 0)
            return std::nullopt;
        return ResizeOption { 0, 0, *percent };
    }
    const auto parts = Split(text, 'x');
    if (parts.size() != 2)
        return std::nullopt;
    const auto width = Number<int>(parts[0]), height = Number<int>(parts[1]);
    if (!width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return ResizeOption { *width, *height, -1 };
}

std::optional<CorrectionParams> ParseCorrectionOption(std::string_view text)
{
    const auto parts = Split(text, ',');
    if (parts.size() != 6)
        return std::nullopt;
    double values[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        const auto value = Number<double>(parts[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    const CorrectionParams params { values[0], values[1], values[2], values[3], values[4], values[5] };
    if (!ValidCorrection(params))
        return std::nullopt;
    return params;
}

} // namespace processing
