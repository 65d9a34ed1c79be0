// load_picture FILE [BOX]: loads a picture through the one loader, as the
// picture view opens it (or, with BOX, reduced into a BOX × BOX thumbnail
// box), and exits. Whole-process timings against the formats' own decoders
// are in modern_formats.sh.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imaging/LoadPicture.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: load_picture FILE [BOX]\n");
        return 2;
    }
    imaging::PictureLoadOptions options;
    if (argc == 3) {
        options.boxWidth = options.boxHeight = std::atoi(argv[2]);
        options.reduce = true;
    }
    imaging::Bitmap picture;
    std::string error;
    if (!imaging::LoadPicture(argv[1], picture, options, &error)) {
        std::fprintf(stderr, "load_picture: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
