#pragma once
// The MD5 message digest (RFC 1321). Used to name entries of the shared
// thumbnail cache after their file's URI, never for anything secret.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::array<uint8_t, 16> Md5(std::string_view data);
// The digest as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);

} // namespace platform
