// The MD5 digest against the RFC 1321 test suite and the name it gives a
// shared thumbnail cache entry.
#include <gtest/gtest.h>

#include <string>

#include "platform/Md5.h"
#include "platform/PathName.h"

namespace {

TEST(Md5, MatchesTheReferenceSuite)
{
    const struct {
        std::string text, digest;
    } cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Md5Hex(c.text), c.digest) << '"' << c.text << '"';
    // Lengths around the block edges, where the padding takes a block of its own.
    const struct {
        size_t length;
        std::string digest;
    } edges[] = { { 55, "04364420e25c512fd958a70738aa8f72" }, { 56, "668a72d5ba17f08e62dabcafad6db14b" },
        { 64, "c1bb4f81d892b2d57947682aeb252456" }, { 119, "ab347a5f68c8a443cfcddc633f12c24f" },
        { 120, "fb98667f98096de92620b64f46e1c5b5" } };
    for (const auto& e : edges)
        EXPECT_EQ(platform::Md5Hex(std::string(e.length, 'x')), e.digest) << e.length;
}

TEST(Md5, OfTheFileUriNamesTheSharedCacheEntry)
{
    // The example of the thumbnail standard.
    EXPECT_EQ(platform::Md5Hex(platform::FileUri("/home/jens/photos/me.png")), "c6ee772d9e49320e97ec29a7eb5b1697");
}

} // namespace
