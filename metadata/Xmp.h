#pragma once
// An XMP packet held by the Exempi library: parsed from the text a file or a
// sidecar carries, read and changed property by property, and written back.
// Everything the packet held that was not changed (other programs' properties,
// structures and arrays, such as a raw editor's history) is written back as
// it came; only the layout of the XML text may differ.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace metadata {

// Namespace URIs of the properties this program reads or writes.
namespace xmpns {
inline constexpr const char* kXmp = "http://ns.adobe.com/xap/1.0/";
inline constexpr const char* kTiff = "http://ns.adobe.com/tiff/1.0/";
inline constexpr const char* kExif = "http://ns.adobe.com/exif/1.0/";
inline constexpr const char* kDc = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* kPhotoshop = "http://ns.adobe.com/photoshop/1.0/";
inline constexpr const char* kDarktable = "http://darktable.sf.net/";
inline constexpr const char* kMicrosoftPhoto = "http://ns.microsoft.com/photo/1.0/";
} // namespace xmpns

// The largest packet handed to the library; larger ones are refused unread.
inline constexpr size_t kMaxXmpPacket = 16u << 20;

// One property of a packet as a list shows it: its path (prefix:Name, array
// items as [n], structure fields as /prefix:Field) and its value; a structure
// or an array itself has an empty value and composite set.
struct XmpProperty {
    std::string path;
    std::string value;
    int depth = 0; // 0 for a top-level property
    bool composite = false;
};

enum class XmpArray {
    Bag, // unordered (rdf:Bag)
    Seq, // ordered (rdf:Seq)
};

enum class XmpLayout {
    Sidecar, // an XML document of its own: <?xml ...?> then x:xmpmeta, no packet wrapper
    Embedded, // the <?xpacket?> wrapper with room to grow in place, as files carry it
};

class XmpPacket {
public:
    // An empty packet.
    XmpPacket();
    ~XmpPacket();
    XmpPacket(XmpPacket&& other) noexcept;
    XmpPacket& operator=(XmpPacket&& other) noexcept;
    XmpPacket(const XmpPacket& other);
    XmpPacket& operator=(const XmpPacket& other);

    // The packet in `text` (UTF-8, with or without the packet wrapper). Empty,
    // with the reason in *error when given, when it is not XMP the library
    // reads or is larger than kMaxXmpPacket.
    static std::optional<XmpPacket> Parse(std::string_view text, std::string* error = nullptr);

    bool Has(const char* ns, const char* path) const;
    // A simple property's value; empty when absent or not simple.
    std::optional<std::string> Get(const char* ns, const char* path) const;
    // A simple property read as a whole number (a real one such as "3.0" is
    // rounded to the nearest); empty when absent or not a number.
    std::optional<long> GetInteger(const char* ns, const char* path) const;
    // The items of an array property in order; empty when absent.
    std::vector<std::string> GetItems(const char* ns, const char* path) const;

    // Sets a simple property, replacing what stood at that path. A namespace
    // the packet does not know yet is registered with the prefix of the
    // table above (or "ns1", "ns2" ... by the library). False when refused.
    bool Set(const char* ns, const char* path, const std::string& value);
    // Replaces an array property by `items` (removes it when items is empty).
    bool SetItems(const char* ns, const char* path, const std::vector<std::string>& items, XmpArray form);
    // Removes a property with everything below it; true when it is gone.
    bool Remove(const char* ns, const char* path);

    // Every property in the packet's order, each composite before its parts.
    std::vector<XmpProperty> Properties() const;

    // The packet as text. Empty when the library cannot write it.
    std::optional<std::string> Serialize(XmpLayout layout = XmpLayout::Sidecar) const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace metadata
