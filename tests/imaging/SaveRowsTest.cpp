// Rows turned from blue, green, red into red, green, blue for the writers:
// every width around the five-pixel steps, 3- and 4-byte pixels, nothing
// written past the row.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/SaveEncoders.h"

TEST(SaveRows, RgbRowsOfEveryWidthAroundTheSteps)
{
    for (const int bytesPerPixel : { 3, 4 })
        for (int width = 0; width <= 6001; width += width < 24 ? 1 : 5977) {
            std::vector<uint8_t> in(size_t(bytesPerPixel) * size_t(width));
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = uint8_t(i * 7 + 1);
            std::vector<uint8_t> out(3 * size_t(width) + 16, 0xEE);
            imaging::CopyRgbRow(in.data(), bytesPerPixel, out.data(), width);
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out[3 * size_t(x) + size_t(c)], in[size_t(bytesPerPixel) * size_t(x) + size_t(2 - c)])
                        << "width " << width << ", " << bytesPerPixel << " bytes a pixel, pixel " << x;
            for (size_t i = 3 * size_t(width); i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xEE) << "width " << width << ": byte " << i << " past the row";
        }
}
