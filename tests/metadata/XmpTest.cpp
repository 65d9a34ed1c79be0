// The XMP packet wrapper: reading the properties other programs write,
// changing some, and writing back everything else as it was.

#include <gtest/gtest.h>

#include <string>

#include "metadata/Xmp.h"

using metadata::XmpPacket;
namespace ns = metadata::xmpns;

namespace {

// A darktable-like sidecar: a rating, a label, darktable's colour-label bag,
// an orientation, keywords and an edit history of structures.
const char* const kSidecar = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="XMP Core 4.4.0-Exiv2">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:tiff="http://ns.adobe.com/tiff/1.0/"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:darktable="http://darktable.sf.net/"
   xmp:Rating="3.0"
   xmp:Label="Green"
   tiff:Orientation="6"
   darktable:history_end="2">
   <darktable:colorlabels><rdf:Seq><rdf:li>2</rdf:li><rdf:li>4</rdf:li></rdf:Seq></darktable:colorlabels>
   <dc:subject><rdf:Bag><rdf:li>旅行</rdf:li><rdf:li>sea</rdf:li></rdf:Bag></dc:subject>
   <darktable:history>
    <rdf:Seq>
     <rdf:li darktable:operation="exposure" darktable:enabled="1" darktable:params="0000803f"/>
     <rdf:li darktable:operation="crop" darktable:enabled="0" darktable:params="cdcc4c3e"/>
    </rdf:Seq>
   </darktable:history>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
)";

XmpPacket ParseOrFail(const std::string& text)
{
    std::string error;
    std::optional<XmpPacket> packet = XmpPacket::Parse(text, &error);
    EXPECT_TRUE(packet.has_value()) << error;
    return packet ? std::move(*packet) : XmpPacket();
}

TEST(XmpPacket, ReadsSimplePropertiesArraysAndNumbers)
{
    const XmpPacket packet = ParseOrFail(kSidecar);
    EXPECT_EQ(packet.GetInteger(ns::kXmp, "Rating"), 3); // written as a real
    EXPECT_EQ(packet.Get(ns::kXmp, "Label"), "Green");
    EXPECT_EQ(packet.GetInteger(ns::kTiff, "Orientation"), 6);
    EXPECT_EQ(packet.GetItems(ns::kDarktable, "colorlabels"), (std::vector<std::string> { "2", "4" }));
    EXPECT_EQ(packet.GetItems(ns::kDc, "subject"), (std::vector<std::string> { "旅行", "sea" }));
    EXPECT_FALSE(packet.Get(ns::kXmp, "CreatorTool").has_value());
    EXPECT_FALSE(packet.Get(ns::kDc, "subject").has_value()); // an array is not a simple value
    EXPECT_FALSE(packet.GetInteger(ns::kXmp, "Label").has_value());
}

TEST(XmpPacket, ChangedPacketKeepsEveryOtherPropertyAndStructure)
{
    XmpPacket packet = ParseOrFail(kSidecar);
    ASSERT_TRUE(packet.Set(ns::kXmp, "Rating", "5"));
    ASSERT_TRUE(packet.Remove(ns::kXmp, "Label"));
    ASSERT_TRUE(packet.SetItems(ns::kDarktable, "colorlabels", { "0" }, metadata::XmpArray::Seq));
    const std::optional<std::string> text = packet.Serialize();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->rfind("<?xml", 0), 0u);

    const XmpPacket back = ParseOrFail(*text);
    EXPECT_EQ(back.GetInteger(ns::kXmp, "Rating"), 5);
    EXPECT_FALSE(back.Has(ns::kXmp, "Label"));
    EXPECT_EQ(back.GetItems(ns::kDarktable, "colorlabels"), (std::vector<std::string> { "0" }));
    EXPECT_EQ(back.GetInteger(ns::kTiff, "Orientation"), 6);
    EXPECT_EQ(back.GetItems(ns::kDc, "subject"), (std::vector<std::string> { "旅行", "sea" }));
    EXPECT_EQ(back.Get(ns::kDarktable, "history_end"), "2");
    EXPECT_EQ(back.Get(ns::kDarktable, "history[1]/darktable:operation"), "exposure");
    EXPECT_EQ(back.Get(ns::kDarktable, "history[2]/darktable:params"), "cdcc4c3e");
    EXPECT_EQ(back.Get(ns::kDarktable, "history[2]/darktable:enabled"), "0");

    // Every property of the original but the changed ones comes back unchanged.
    const XmpPacket original = ParseOrFail(kSidecar);
    size_t kept = 0;
    for (const metadata::XmpProperty& p : original.Properties()) {
        if (p.path.find("Rating") != std::string::npos || p.path.find("Label") != std::string::npos
            || p.path.find("colorlabels") != std::string::npos)
            continue;
        bool found = false;
        for (const metadata::XmpProperty& q : back.Properties())
            found = found || (q.path == p.path && q.value == p.value);
        EXPECT_TRUE(found) << p.path;
        ++kept;
    }
    EXPECT_GE(kept, 12u);
}

TEST(XmpPacket, EmptyPacketTakesPropertiesOfUndeclaredNamespaces)
{
    XmpPacket packet;
    EXPECT_FALSE(packet.Has(ns::kXmp, "Rating"));
    ASSERT_TRUE(packet.Set(ns::kXmp, "Rating", "-1"));
    ASSERT_TRUE(packet.Set("http://example.com/ns/cull/", "Picked", "True"));
    const std::optional<std::string> embedded = packet.Serialize(metadata::XmpLayout::Embedded);
    ASSERT_TRUE(embedded.has_value());
    EXPECT_EQ(embedded->rfind("<?xpacket begin=", 0), 0u);
    EXPECT_NE(embedded->find("<?xpacket end=\"w\"?>"), std::string::npos);
    const XmpPacket back = ParseOrFail(*embedded);
    EXPECT_EQ(back.GetInteger(ns::kXmp, "Rating"), -1);
    EXPECT_EQ(back.Get("http://example.com/ns/cull/", "Picked"), "True");
}

TEST(XmpPacket, PropertiesListNamesPathsAndDepths)
{
    const XmpPacket packet = ParseOrFail(kSidecar);
    const std::vector<metadata::XmpProperty> properties = packet.Properties();
    auto find = [&](const std::string& path) -> const metadata::XmpProperty* {
        for (const metadata::XmpProperty& p : properties)
            if (p.path == path)
                return &p;
        return nullptr;
    };
    const metadata::XmpProperty* rating = find("xmp:Rating");
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(rating->value, "3.0");
    EXPECT_EQ(rating->depth, 0);
    const metadata::XmpProperty* history = find("darktable:history");
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->composite);
    const metadata::XmpProperty* operation = find("darktable:history[2]/darktable:operation");
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->value, "crop");
    EXPECT_EQ(operation->depth, 2);
}

TEST(XmpPacket, RefusesWhatIsNotXmp)
{
    const std::string cases[] = {
        "not xml at all",
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF", // cut short
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><x>&b;</x>",
        std::string(metadata::kMaxXmpPacket + 1, ' '),
    };
    for (const std::string& text : cases) {
        std::string error;
        EXPECT_FALSE(XmpPacket::Parse(text, &error).has_value()) << text.substr(0, 60);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
