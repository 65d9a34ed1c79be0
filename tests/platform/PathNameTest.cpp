#include <gtest/gtest.h>

#include <string>

#include "platform/PathName.h"

TEST(PathName, FileNameAndLowerExtension)
{
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
    } const cases[] = {
        { "/photos/IMG_0001.JPG", "IMG_0001.JPG", ".jpg" },
        { "/photos/raw.d/shot.NeF", "shot.NeF", ".nef" },
        { "/photos.d/noext", "noext", "" },
        { "relative.tiff", "relative.tiff", ".tiff" },
        { "/folder/", "", "" },
        { "/写真/夏.Jpeg", "夏.Jpeg", ".jpeg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::FileNameOf(c.path), c.name);
        EXPECT_EQ(platform::LowerExtensionOf(c.path), c.ext);
    }
}

TEST(PathName, FileUrisCarryTheNamesBytes)
{
    struct Case {
        std::string path;
        std::string uri;
    } const cases[] = {
        { "/photos/IMG_0001.JPG", "file:///photos/IMG_0001.JPG" },
        { "/a b/#1%.jpg", "file:///a%20b/%231%25.jpg" },
        { "/写真/夏.jpg", "file:///%E5%86%99%E7%9C%9F/%E5%A4%8F.jpg" },
        { "/\x93\xFA\x96\x7B/\x82\xA0.jpg", "file:///%93%FA%96%7B/%82%A0.jpg" }, // CP932, not UTF-8
        // The marks the desktop leaves as they are, so the shared thumbnail cache's names agree.
        { "/x/-_.!~*'()/:@&=+$,;[]?", "file:///x/-_.!~*'()/:@&=+$,%3B%5B%5D%3F" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(platform::FileUri(c.path), c.uri);
        std::string back;
        ASSERT_TRUE(platform::PathFromFileUri(c.uri, back));
        EXPECT_EQ(back, c.path);
    }
    std::string path;
    EXPECT_TRUE(platform::PathFromFileUri("file://localhost/tmp/a%2fb", path));
    EXPECT_EQ(path, "/tmp/a/b");
    for (const char* other : { "http://host/a.jpg", "file://host/a.jpg", "file:a.jpg", "/tmp/a.jpg", "file:///a%00b" })
        EXPECT_FALSE(platform::PathFromFileUri(other, path)) << other;
}

TEST(PathName, AbsolutePathResolvesNamesWithoutFollowingLinks)
{
    EXPECT_EQ(platform::AbsolutePath("/a//b/./c/../d.jpg"), "/a/b/d.jpg");
    EXPECT_EQ(platform::AbsolutePath("/photos/"), "/photos");
    EXPECT_EQ(platform::AbsolutePath("/"), "/");
    const std::string relative = platform::AbsolutePath("sub/p.jpg");
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(relative.substr(relative.size() - 10), "/sub/p.jpg");
}
