#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace imaging {

// A 24-bit BMP file written a row at a time in any order, as the rows of a
// picture become ready; it replaces the file at path only when Commit()
// succeeds, which needs every row to have been put. One thread at a time.
class BmpRowWriter {
public:
    BmpRowWriter(const std::string& path, int width, int height);
    // Row y of the picture, `width` blue-green-red pixels.
    bool PutRow(int y, const uint8_t* bgr);
    bool Commit();

private:
    platform::AtomicFile file_;
    int width_, height_;
    size_t stride_;
    std::vector<uint8_t> padded_;
    int rowsPut_ = 0;
    bool ok_ = false;
};

} // namespace imaging
