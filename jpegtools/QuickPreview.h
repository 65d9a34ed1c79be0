#pragma once
// The picture to show at once for a JPEG file while its full decode runs: the
// large preview most cameras store behind the main picture and name in an MPF
// index, else the main picture decoded at the smallest DCT scale that covers
// half the view: it shows only until the photo replaces it, and below the
// reading of the coded data, which every scale pays, the decode's work falls
// with the scale (about a fifth less from 1/4 to 1/8).

#include <string>

#include "imaging/Bitmap.h"

namespace jpegtools {

struct QuickPreview {
    imaging::Bitmap picture; // 24-bit, smaller than the photo
    int fullWidth = 0, fullHeight = 0; // the photo's own size
    bool fromMpf = false;
};

// Where a preview may come from: a held key takes only what needs no decode
// of the photo itself.
enum class PreviewSource { StoredOrReduced, StoredOnly };

// False when the file is not a JPEG, when no preview would be smaller than
// the photo itself (the box is as large as the photo), or on any failure.
// A stored preview is taken only with the photo's shape (within 1 %); of
// several, the smallest that covers the photo fitted into the box, else the largest.
bool LoadQuickPreview(const std::string& path, int boxWidth, int boxHeight, QuickPreview& out,
    PreviewSource source = PreviewSource::StoredOrReduced);

} // namespace jpegtools
