// The MD5 digest against the RFC 1321 test suite, and the file: URIs that
// name entries of the shared thumbnail cache.
#include <gtest/gtest.h>

#include <string>

#include "platform/FileUri.h"
#include "platform/Md5.h"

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

TEST(FileUri, EscapesAsTheDesktopDoesAndNamesTheCacheEntry)
{
    EXPECT_EQ(platform::FileUri("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
    EXPECT_EQ(platform::Md5Hex(platform::FileUri("/home/jens/photos/me.png")), "c6ee772d9e49320e97ec29a7eb5b1697");
    const struct {
        std::string path, uri;
    } cases[] = {
        { "/a b/c#1%?.jpg", "file:///a%20b/c%231%25%3F.jpg" },
        { "/x/-_.!~*'()/:@&=+$,;[]", "file:///x/-_.!~*'()/:@&=+$,%3B%5B%5D" },
        { "/写真/猫.jpg", "file:///%E5%86%99%E7%9C%9F/%E7%8C%AB.jpg" },
        { "/cp932/\x8e\xca\x90\x5e.jpg", "file:///cp932/%8E%CA%90%5E.jpg" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FileUri(c.path), c.uri) << c.path;
}

TEST(FileUri, AbsolutePathResolvesNamesWithoutFollowingLinks)
{
    EXPECT_EQ(platform::AbsolutePath("/a//b/./c/../d.jpg"), "/a/b/d.jpg");
    EXPECT_EQ(platform::AbsolutePath("/photos/"), "/photos");
    EXPECT_EQ(platform::AbsolutePath("/"), "/");
    const std::string relative = platform::AbsolutePath("sub/p.jpg");
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(relative.substr(relative.size() - 10), "/sub/p.jpg");
}

} // namespace
