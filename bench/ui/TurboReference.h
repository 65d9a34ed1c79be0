#pragma once
// The yardstick of the window benchmarks: tjDecompress2 alone, the file
// already in memory, into a new (uninitialised) picture buffer, as any decode
// of a new picture needs one. Milliseconds.
#include <turbojpeg.h>

#include <chrono>
#include <memory>
#include <vector>

namespace bench {

inline double TurboAloneMs(const std::vector<unsigned char>& file)
{
    const auto start = std::chrono::steady_clock::now();
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, file.data(), file.size(), &width, &height, &subsampling, &colourspace);
    const int stride = (width * 3 + 3) & ~3;
    std::unique_ptr<unsigned char[]> out(new unsigned char[static_cast<size_t>(stride) * height]);
    tjDecompress2(handle, file.data(), file.size(), out.get(), width, stride, height, TJPF_BGR, 0);
    tjDestroy(handle);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
