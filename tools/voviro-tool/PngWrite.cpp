#include "tools/voviro-tool/PngWrite.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "imaging/PngEncode.h"

namespace voviro_tool {

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
} // namespace

bool SavePngFile(const std::string& path, const imaging::Bitmap& bitmap)
{
    std::vector<uint8_t> bytes;
    if (!imaging::EncodePng(bitmap, bytes))
        return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() && std::fflush(file.get()) == 0;
}

} // namespace voviro_tool
