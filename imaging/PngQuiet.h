#pragma once
// libpng's reports, kept quiet: an error jumps back to the setjmp of the
// function that called libpng (which then fails), a warning is dropped.

#include <png.h>

namespace imaging {

void PngJumpOnError(png_structp png, png_const_charp message);
void PngDropWarning(png_structp png, png_const_charp message);

} // namespace imaging
