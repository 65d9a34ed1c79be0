// voviro-tool: the command-line companion of the viewer. Each sub-command
// lives in its own file and is registered in the table below.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/voviro-tool/Commands.h"
#include "tools/voviro-tool/DrawingTool.h"

namespace {

// One row of the command table: the name matched against the first argument, the function that
// runs with the arguments after it, and the usage line that Usage and UsageOf print.
struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
    const char* usage;
};

// Lookup is a linear exact strcmp that returns on the first match, so a duplicated name would
// leave the later row unreachable; Usage prints the rows in this order.
const Command kCommands[] = {
    { "list", voviro_tool::RunList, "list DIR [--sort name|kind|date|size|image|rating|label]" },
    { "exif", voviro_tool::RunExif, "exif [--json] FILE..." },
    { "thumbs", voviro_tool::RunThumbs, "thumbs DIR --out OUTDIR [--view 3|4|5|9] [--no-cache]" },
    { "rotate", voviro_tool::RunRotate, "rotate FILE... --turn 90|180|270 [--mode rewrite|trash|rename] [--yes]" },
    { "markers", voviro_tool::RunMarkers,
        "markers FILE [--to-jfif] [--delete-icc | --icc PROFILE] [--comment TEXT] [--export-icc OUT] "
        "[--mode rewrite|trash|rename] [--yes]" },
    { "histogram", voviro_tool::RunHistogram,
        "histogram FILE... [--json] [--chart rgb|hsv|ab|uv|lab3d --out PNG [--size WxH]"
        " [--style smooth|dot|line] [--space srgb|srgbc|adobergb|ntsc] [--ycc]]" },
    { "panel", voviro_tool::RunPanel, "panel FILE [--tab basic|profile|iptc] [--mode all|auto|manual|select]" },
    { "view", voviro_tool::RunView,
        "view FILE --out OUT.(png|bmp|jpg|tif|pcx) [--mode "
        "r|g|b|rover|gover|bover|wover|tobi-all|tobi-r|tobi-g|tobi-b|tobi-w|ycc]"
        " [--monitor PROFILE] [--input sRGB|NTSC|AdobeRGB|PROFILE] [--intent 0-3] [--bpc] [--no-embedded] "
        "[--no-maker]" },
    { "process", voviro_tool::RunProcess,
        "process FILE [--noise DARK [--threshold 0-255]] [--blur 0-255] [--correct B,Or,Og,Ob,t,z [--direct]] "
        "[--trim 1:1|5:4|4:3|3:2[:portrait]] [--resize WxH|P% [--filter "
        "None|Triangle|Hermite|Bell|BSpline|Lanczos3|Mitchell]] --out OUT.(jpg|png|tif|bmp|pcx) "
        "[--quality 1-100] [--dpi N]" },
    { "files", voviro_tool::RunFiles,
        "files copy|move [--replace yes|no|ask] SRC... DESTDIR | files trash|protect|unprotect FILE... | "
        "files rename FILE NEWNAME" },
    { "rate", voviro_tool::RunRate, "rate FILE... [--rating -1..5] [--label red|yellow|green|blue|purple|none]" },
    { "af", voviro_tool::RunAf, "af FILE [--json]" },
};

// Prints every command's usage line to stderr and returns 2, the exit code for a bad command line.
int Usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(stderr, "  voviro-tool %s\n", c.usage);
    return 2;
}

} // namespace

namespace voviro_tool {
// Prints only the named command's line; an unknown name prints nothing but still returns 2.
// RunView returns this when its arguments do not parse.
int UsageOf(const char* name)
{
    for (const Command& c : kCommands)
        if (std::strcmp(c.name, name) == 0)
            std::fprintf(stderr, "usage: voviro-tool %s\n", c.usage);
    return 2;
}
} // namespace voviro_tool

int main(int argc, char** argv)
{
    // Without a sub-command name there is nothing to look up.
    if (argc < 2)
        return Usage();
    // The arguments start after the command name, e.g. "voviro-tool view a.jpg --out b.png" gives
    // {"a.jpg", "--out", "b.png"}.
    std::vector<std::string> args(argv + 2, argv + argc);
#ifndef VOVIRO_TOOL_WITH_QT
    // ExecDrawingTool gets the whole argv; if it returns, the table lookup below still runs.
    if (voviro_tool::NeedsDrawing(argv[1], args))
        voviro_tool::ExecDrawingTool(argv);
#endif
    for (const Command& c : kCommands)
        if (std::strcmp(c.name, argv[1]) == 0)
            return c.run(args);
    // An unrecognised command name ends in the full usage list and exit code 2.
    return Usage();
}
