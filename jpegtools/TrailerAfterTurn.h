#pragma once
// What follows the end of a turned picture: the bytes behind the source's
// end-of-image marker (further pictures of a multi-picture file, maker data,
// a motion photo's video) are carried over, never dropped. The pictures the
// multi-picture index names are turned as well where they can be, and the
// index of the turned file then points at every picture where it now stands.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace jpegtools {

// Turns one further picture (the bytes it occupies) into out; false leaves it as it was.
using TrailerPictureTurn = std::function<bool(const uint8_t* data, size_t size, std::vector<uint8_t>& out)>;

// `source` is the whole source file, `sourceEnd` the offset behind its first
// picture's end-of-image marker. The turned first picture is `firstSize`
// bytes long (up to its end-of-image marker) and begins with `head`, its
// segments up to the image data, where the index is rewritten; the trailer to
// write behind it goes into `trailer`. Without turnPicture the further
// pictures are carried over as they are.
void KeepTrailer(const uint8_t* source, size_t size, size_t sourceEnd, std::vector<uint8_t>& head, size_t firstSize,
    std::vector<uint8_t>& trailer, const TrailerPictureTurn& turnPicture);

} // namespace jpegtools
