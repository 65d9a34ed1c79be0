/*
 * Callbacks for libpng: errors longjmp to setjmp, warnings vanish.
 */
#include "imaging/PngQuiet.h"

namespace imaging {

void PngJumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngDropWarning(png_structp, png_const_charp)
{
}

} // namespace imaging
