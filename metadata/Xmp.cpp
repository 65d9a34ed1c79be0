/*
 * Holds one Exempi packet behind a private Impl, so the library's types stay out of the header.
 * StartLibrary runs once per process, and every constructor goes through it. When it fails, the
 * packet's handle stays null. Every reader then answers empty, and every writer answers false.
 * Reads use XmpText for the library's string outputs, which are freed on scope exit. Set and
 * SetItems register an unknown namespace before writing. Serialize either keeps the packet wrapper
 * or drops it and prepends an XML declaration.
 */
#include "metadata/Xmp.h"

#include <cmath>
#include <cstdlib>
#include <exempi/xmp.h>
#include <utility>

namespace metadata {

namespace {

// Prefixes for the namespaces this program writes into packets that may not
// declare them yet; the library picks its own for any other.
struct KnownNamespace {
    const char* uri;
    const char* prefix;
};
constexpr KnownNamespace kKnownNamespaces[] = {
    { xmpns::kXmp, "xmp" },
    { xmpns::kTiff, "tiff" },
    { xmpns::kExif, "exif" },
    { xmpns::kDc, "dc" },
    { xmpns::kPhotoshop, "photoshop" },
    { xmpns::kDarktable, "darktable" },
    { xmpns::kMicrosoftPhoto, "MicrosoftPhoto" },
};

// The library keeps global tables; it is started once for the process and
// left running (it has nothing to flush at exit).
bool StartLibrary()
{
    // A function-local static runs this initialiser once, even with concurrent callers. A failed
    // start is remembered, and later calls return false without trying again.
    static const bool started = [] {
        if (!xmp_init())
            return false;
        for (const KnownNamespace& known : kKnownNamespaces)
            xmp_register_namespace(known.uri, known.prefix, nullptr);
        return true;
    }();
    return started;
}

// An XmpStringPtr freed on leaving scope.
class XmpText {
public:
    XmpText()
        : s_(xmp_string_new())
    {
    }
    ~XmpText() { xmp_string_free(s_); }
    XmpText(const XmpText&) = delete;
    XmpText& operator=(const XmpText&) = delete;
    XmpStringPtr get() const { return s_; }
    std::string str() const { return std::string(xmp_string_cstr(s_), xmp_string_len(s_)); }

private:
    XmpStringPtr s_;
};

// Registers `ns` unless the library knows it already.
void EnsureNamespace(const char* ns)
{
    XmpText prefix;
    // xmp_namespace_prefix succeeds only for a URI the library already has. A URI it lacks is
    // registered with "ns" as the suggested prefix.
    if (xmp_namespace_prefix(ns, prefix.get()))
        return;
    xmp_register_namespace(ns, "ns", nullptr);
}

// Counts the '/' and '[' characters in the path. For example, "dc:subject" gives 0,
// "dc:subject[1]" gives 1, and "exif:Flash/exif:Fired" gives 1.
int PathDepth(const std::string& path)
{
    int depth = 0;
    for (char c : path)
        depth += (c == '/' || c == '[') ? 1 : 0;
    return depth;
}

} // namespace

struct XmpPacket::Impl {
    XmpPtr xmp = nullptr;
};

// When the library cannot start, impl_->xmp stays null, and each method below checks for that.
XmpPacket::XmpPacket()
    : impl_(new Impl)
{
    if (StartLibrary())
        impl_->xmp = xmp_new_empty();
}

XmpPacket::~XmpPacket()
{
    if (impl_ && impl_->xmp)
        xmp_free(impl_->xmp);
    delete impl_;
}

// The source is left with no Impl at all. The destructor's impl_ check exists for that case.
XmpPacket::XmpPacket(XmpPacket&& other) noexcept
    : impl_(std::exchange(other.impl_, nullptr))
{
}

XmpPacket& XmpPacket::operator=(XmpPacket&& other) noexcept
{
    // Swapping hands this packet's old Impl to `other`, which frees it when it is destroyed.
    std::swap(impl_, other.impl_);
    return *this;
}

XmpPacket::XmpPacket(const XmpPacket& other)
    : impl_(new Impl)
{
    if (other.impl_ && other.impl_->xmp)
        impl_->xmp = xmp_copy(other.impl_->xmp);
}

XmpPacket& XmpPacket::operator=(const XmpPacket& other)
{
    if (this != &other) {
        // Copy-and-swap: the old Impl ends up in `copy` and is freed when `copy` leaves scope.
        XmpPacket copy(other);
        std::swap(impl_, copy.impl_);
    }
    return *this;
}

std::optional<XmpPacket> XmpPacket::Parse(std::string_view text, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::optional<XmpPacket> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size limit is checked before the library is started, so an oversized text never reaches
    // it.
    if (text.size() > kMaxXmpPacket)
        return fail("XMP が大きすぎます (" + std::to_string(text.size()) + " バイト)");
    if (!StartLibrary())
        return fail("XMP ライブラリを始められません");
    XmpPacket packet;
    if (!packet.impl_->xmp || !xmp_parse(packet.impl_->xmp, text.data(), text.size()))
        return fail("XMP として読めません (" + std::to_string(xmp_get_error()) + ")");
    return packet;
}

bool XmpPacket::Has(const char* ns, const char* path) const
{
    return impl_->xmp && xmp_has_property(impl_->xmp, ns, path);
}

std::optional<std::string> XmpPacket::Get(const char* ns, const char* path) const
{
    if (!impl_->xmp)
        return std::nullopt;
    XmpText value;
    uint32_t bits = 0;
    // A structure or array answers nullopt here, not its empty value.
    if (!xmp_get_property(impl_->xmp, ns, path, value.get(), &bits) || !XMP_IS_PROP_SIMPLE(bits))
        return std::nullopt;
    return value.str();
}

std::optional<long> XmpPacket::GetInteger(const char* ns, const char* path) const
{
    const std::optional<std::string> text = Get(ns, path);
    if (!text || text->empty())
        return std::nullopt;
    const char* begin = text->c_str();
    char* end = nullptr;
    // strtod also accepts reals, and trailing whitespace is skipped before requiring the end of
    // the string. For example, "3.0 " gives 3, "2.5" rounds away from zero to 3, and "12px" gives
    // nullopt. The 2e9 bound keeps the rounded value within 32 bits.
    const double value = std::strtod(begin, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
        ++end;
    if (end == begin || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 2.0e9)
        return std::nullopt;
    return std::lround(value);
}

std::vector<std::string> XmpPacket::GetItems(const char* ns, const char* path) const
{
    std::vector<std::string> items;
    if (!impl_->xmp)
        return items;
    XmpText value;
    uint32_t bits = 0;
    if (!xmp_get_property(impl_->xmp, ns, path, value.get(), &bits) || !XMP_IS_PROP_ARRAY(bits))
        return items;
    // Exempi numbers array items from 1. The loop stops at the first index the library cannot
    // fetch.
    for (int32_t index = 1;; ++index) {
        XmpText item;
        if (!xmp_get_array_item(impl_->xmp, ns, path, index, item.get(), nullptr))
            break;
        items.push_back(item.str());
    }
    return items;
}

bool XmpPacket::Set(const char* ns, const char* path, const std::string& value)
{
    if (!impl_->xmp)
        return false;
    EnsureNamespace(ns);
    // A composite at that path is replaced, not filled.
    uint32_t bits = 0;
    // Passing nullptr for the value asks only for the property's option bits.
    if (xmp_get_property(impl_->xmp, ns, path, nullptr, &bits) && !XMP_IS_PROP_SIMPLE(bits))
        xmp_delete_property(impl_->xmp, ns, path);
    return xmp_set_property(impl_->xmp, ns, path, value.c_str(), 0);
}

bool XmpPacket::SetItems(const char* ns, const char* path, const std::vector<std::string>& items, XmpArray form)
{
    if (!impl_->xmp)
        return false;
    EnsureNamespace(ns);
    // Deleting first means none of the old items survive. An empty `items` leaves the property
    // absent and still returns true. A failed append returns false with the items appended so far
    // left in place.
    xmp_delete_property(impl_->xmp, ns, path);
    const uint32_t arrayBits
        = form == XmpArray::Seq ? XMP_PROP_VALUE_IS_ARRAY | XMP_PROP_ARRAY_IS_ORDERED : XMP_PROP_VALUE_IS_ARRAY;
    for (const std::string& item : items)
        if (!xmp_append_array_item(impl_->xmp, ns, path, arrayBits, item.c_str(), 0))
            return false;
    return true;
}

bool XmpPacket::Remove(const char* ns, const char* path)
{
    if (!impl_->xmp)
        return false;
    xmp_delete_property(impl_->xmp, ns, path);
    return !xmp_has_property(impl_->xmp, ns, path);
}

std::vector<XmpProperty> XmpPacket::Properties() const
{
    std::vector<XmpProperty> properties;
    if (!impl_->xmp)
        return properties;
    XmpIteratorPtr iter = xmp_iterator_new(
        impl_->xmp, nullptr, nullptr, static_cast<XmpIterOptions>(XMP_ITER_PROPERTIES | XMP_ITER_OMITQUALIFIERS));
    if (!iter)
        return properties;
    XmpText schema, path, value;
    uint32_t bits = 0;
    // The three XmpText buffers are reused; each call overwrites them.
    while (xmp_iterator_next(iter, schema.get(), path.get(), value.get(), &bits)) {
        std::string name = path.str();
        if (name.empty())
            continue; // a namespace's own node
        XmpProperty property;
        property.composite = !XMP_IS_PROP_SIMPLE(bits);
        if (!property.composite)
            property.value = value.str();
        property.depth = PathDepth(name);
        property.path = std::move(name);
        properties.push_back(std::move(property));
    }
    xmp_iterator_free(iter);
    return properties;
}

std::optional<std::string> XmpPacket::Serialize(XmpLayout layout) const
{
    if (!impl_->xmp)
        return std::nullopt;
    XmpText text;
    // Sidecar drops the <?xpacket?> wrapper and gets an XML declaration added below. Embedded
    // keeps the wrapper. The last argument is the padding passed to the library.
    const uint32_t options = layout == XmpLayout::Sidecar ? XMP_SERIAL_OMITPACKETWRAPPER : 0;
    if (!xmp_serialize(impl_->xmp, text.get(), options, 0))
        return std::nullopt;
    if (layout == XmpLayout::Sidecar)
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text.str();
    return text.str();
}

} // namespace metadata
