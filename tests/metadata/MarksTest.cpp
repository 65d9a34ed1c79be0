// Marks in XMP: the names other programs write, darktable's colour list, and
// which of a photo's sidecars and its own packet the marks are read from.

#include <gtest/gtest.h>

#include <string>

#include "metadata/Marks.h"
#include "metadata/Sidecars.h"
#include "metadata/Xmp.h"
#include "support/TestSupport.h"

using metadata::ColourLabel;
using metadata::Marks;
using metadata::XmpPacket;

namespace {

// Wraps attributes and child elements in one rdf:Description that declares the xmp, darktable and
// dc namespaces, so each case writes only what it tests.
std::string Packet(const std::string& attributes, const std::string& elements = {})
{
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
           "xmlns:darktable=\"http://darktable.sf.net/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        + attributes + ">" + elements + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// darktable's colour list as an rdf:Seq of colour indices. As the cases below use them, 0 is red,
// 1 yellow, 2 green, 3 blue and 4 purple.
std::string ColourList(const std::string& items)
{
    return "<darktable:colorlabels><rdf:Seq>" + items + "</rdf:Seq></darktable:colorlabels>";
}

// A text that fails to parse is reported, but an empty packet is returned so the caller's
// remaining checks still run.
XmpPacket Parse(const std::string& text)
{
    std::optional<XmpPacket> packet = XmpPacket::Parse(text);
    EXPECT_TRUE(packet.has_value()) << text;
    return packet ? std::move(*packet) : XmpPacket();
}

TEST(Marks, LabelNamesOfOtherPrograms)
{
    // std::nullopt means the text is no label at all, while ColourLabel::None is what the empty
    // text gives.
    const struct {
        const char* text;
        std::optional<ColourLabel> label;
    } cases[] = {
        { "Red", ColourLabel::Red },
        { "yellow", ColourLabel::Yellow },
        { " GREEN ", ColourLabel::Green },
        { "Review", ColourLabel::Blue }, // Bridge's default names
        { "To Do", ColourLabel::Purple },
        { "Select", ColourLabel::Red },
        { "パープル", ColourLabel::Purple }, // Lightroom in Japanese
        { "", ColourLabel::None },
        { "Orange", std::nullopt },
    };
    // Case and surrounding spaces do not matter, as " GREEN " and "yellow" show.
    for (const auto& c : cases)
        EXPECT_EQ(metadata::ParseLabel(c.text), c.label) << c.text;
    EXPECT_STREQ(metadata::LabelName(ColourLabel::Blue), "Blue");
    EXPECT_STREQ(metadata::LabelWord(ColourLabel::None), "none");
}

TEST(Marks, ReadFromPackets)
{
    // Ratings are clamped: below -1 becomes -1 and above 5 becomes 5. "2.0" reads as 2, and text
    // that is no number gives no rating. An unknown label such as "Orange" gives no label.
    const struct {
        std::string packet;
        std::optional<int> rating;
        std::optional<ColourLabel> label;
    } cases[] = {
        { Packet("xmp:Rating=\"4\" xmp:Label=\"Blue\""), 4, ColourLabel::Blue },
        { Packet("xmp:Rating=\"-1\""), -1, std::nullopt },
        { Packet("xmp:Rating=\"-5\""), -1, std::nullopt },
        { Packet("xmp:Rating=\"9\""), 5, std::nullopt },
        { Packet("xmp:Rating=\"2.0\""), 2, std::nullopt },
        { Packet("xmp:Rating=\"lots\" xmp:Label=\"Orange\""), std::nullopt, std::nullopt },
        { Packet("", "<xmp:Rating>3</xmp:Rating>"), 3, std::nullopt }, // as an element
        // darktable's list: its lowest colour, or xmp:Label while the list holds it.
        { Packet("xmp:Rating=\"1\"", ColourList("<rdf:li>3</rdf:li><rdf:li>1</rdf:li>")), 1, ColourLabel::Yellow },
        { Packet("xmp:Label=\"Blue\"", ColourList("<rdf:li>3</rdf:li><rdf:li>1</rdf:li>")), std::nullopt,
            ColourLabel::Blue },
        { Packet("xmp:Label=\"Red\"", ColourList("<rdf:li>3</rdf:li>")), std::nullopt, ColourLabel::Blue },
        { Packet("xmp:Label=\"Red\"", ColourList("")), std::nullopt, ColourLabel::None },
        { Packet("dc:format=\"image/jpeg\""), std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        // Rating and label are read from the same packet but checked separately, since either may
        // be missing.
        const metadata::XmpMarks marks = metadata::MarksOfXmp(Parse(c.packet));
        EXPECT_EQ(marks.rating, c.rating) << c.packet;
        EXPECT_EQ(marks.label, c.label) << c.packet;
    }
}

TEST(Marks, PutKeepsDarktableColoursInStep)
{
    // darktable's red and blue; we show red and change it to green.
    XmpPacket packet = Parse(Packet("darktable:xmp_version=\"5\" xmp:Rating=\"1\"",
        ColourList("<rdf:li>0</rdf:li><rdf:li>3</rdf:li>")
            + "<dc:subject><rdf:Bag><rdf:li>sea</rdf:li></rdf:Bag></dc:subject>"));
    // Rating 3 and green: red (0) in darktable's list becomes green (2), while blue (3) and the
    // dc:subject keywords stay.
    ASSERT_TRUE(metadata::PutMarks(packet, { 3, ColourLabel::Green }));
    EXPECT_EQ(packet.GetItems(metadata::xmpns::kDarktable, "colorlabels"), (std::vector<std::string> { "2", "3" }));
    EXPECT_EQ(metadata::MarksOfXmp(packet).Value(), (Marks { 3, ColourLabel::Green }));
    EXPECT_EQ(packet.GetItems(metadata::xmpns::kDc, "subject"), (std::vector<std::string> { "sea" }));

    // Cleared: green leaves the list, blue stays and shows.
    ASSERT_TRUE(metadata::PutMarks(packet, { 0, ColourLabel::None }));
    EXPECT_EQ(packet.GetItems(metadata::xmpns::kDarktable, "colorlabels"), (std::vector<std::string> { "3" }));
    // A cleared rating is written as "0" rather than removed, while the cleared label is removed.
    EXPECT_EQ(packet.Get(metadata::xmpns::kXmp, "Rating"), "0");
    EXPECT_FALSE(packet.Has(metadata::xmpns::kXmp, "Label"));

    // A darktable sidecar without the list takes one; another program's packet does not.
    XmpPacket fresh = Parse(Packet("darktable:xmp_version=\"5\""));
    // fresh differs from `other` only by carrying darktable:xmp_version. Purple enters its new
    // list as "4".
    ASSERT_TRUE(metadata::PutMarks(fresh, { -1, ColourLabel::Purple }));
    EXPECT_EQ(fresh.GetItems(metadata::xmpns::kDarktable, "colorlabels"), (std::vector<std::string> { "4" }));
    XmpPacket other;
    // An empty packet takes the label as xmp:Label alone.
    ASSERT_TRUE(metadata::PutMarks(other, { 5, ColourLabel::Red }));
    EXPECT_FALSE(other.Has(metadata::xmpns::kDarktable, "colorlabels"));
    EXPECT_EQ(other.Get(metadata::xmpns::kXmp, "Label"), "Red");
}

TEST(Marks, SidecarNames)
{
    // With extension appends ".xmp" to the full name; without replaces the extension.
    EXPECT_EQ(metadata::SidecarWithExtension("/p/IMG_1.CR2"), "/p/IMG_1.CR2.xmp");
    EXPECT_EQ(metadata::SidecarWithoutExtension("/p/IMG_1.CR2"), "/p/IMG_1.xmp");
    // A dot in the folder name is no extension, and a name whose only dot starts it has none
    // either, so both give an empty path.
    EXPECT_EQ(metadata::SidecarWithoutExtension("/p.d/IMG_1"), "");
    EXPECT_EQ(metadata::SidecarWithoutExtension("/p/.hidden"), "");
}

TEST(Marks, SidecarWithExtensionWinsThenWithoutThenThePhoto)
{
    testsupport::TempDir dir;
    const std::string photo = dir.Folder() + "IMG_1.CR2";
    testsupport::WriteFile(photo, std::string("raw"));
    const std::string own = Packet("xmp:Rating=\"1\" xmp:Label=\"Red\"");
    // The photo's own packet comes from this callback, whatever path it is asked for.
    const auto ownXmp = [&own](const std::string&) { return own; };
    // FindSidecars runs again on every read, so sidecars written between reads are seen.
    const auto read = [&] { return metadata::ReadMarks(photo, metadata::FindSidecars(photo), ownXmp); };

    // With no sidecar yet, the marks come from the photo's own packet.
    metadata::MarksReading r = read();
    EXPECT_EQ(r.source, metadata::MarkSource::OwnXmp);
    EXPECT_EQ(r.marks, (Marks { 1, ColourLabel::Red }));

    // Upper-case NAME.XMP (as some programs write it) is found.
    testsupport::WriteFile(dir.Folder() + "IMG_1.XMP", Packet("xmp:Rating=\"2\""));
    r = read();
    EXPECT_EQ(r.source, metadata::MarkSource::SidecarWithoutExtension);
    EXPECT_EQ(r.marks, (Marks { 2, ColourLabel::None })); // the whole marks of one source, not mixed
    EXPECT_EQ(r.sidecar, dir.Folder() + "IMG_1.XMP");

    // NAME.EXT.xmp that says nothing of marks (keywords only) is passed over.
    testsupport::WriteFile(
        dir.Folder() + "IMG_1.CR2.xmp", Packet("", "<dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag></dc:subject>"));
    // A NAME.EXT.xmp with neither rating nor label is skipped, and NAME.XMP still supplies the
    // marks.
    EXPECT_EQ(read().source, metadata::MarkSource::SidecarWithoutExtension);
    testsupport::WriteFile(dir.Folder() + "IMG_1.CR2.xmp", Packet("xmp:Rating=\"0\" xmp:Label=\"Green\""));
    r = read();
    // Once it holds marks, NAME.EXT.xmp wins over NAME.XMP, including a rating of 0.
    EXPECT_EQ(r.source, metadata::MarkSource::SidecarWithExtension);
    EXPECT_EQ(r.marks, (Marks { 0, ColourLabel::Green }));

    // A sidecar that cannot be read is passed over and said.
    testsupport::WriteFile(dir.Folder() + "IMG_1.CR2.xmp", std::string("<x:xmpmeta broken"));
    r = read();
    // The broken NAME.EXT.xmp gives way to NAME.XMP, and the error text names the broken file.
    EXPECT_EQ(r.source, metadata::MarkSource::SidecarWithoutExtension);
    EXPECT_NE(r.error.find("IMG_1.CR2.xmp"), std::string::npos);
}

} // namespace
