/*
 * Keeps the per-user settings in memory and round-trips them through REGEDIT4 text. FromText
 * splits a file into a preamble and sections, parses the value lines of this store's own sections
 * into keys_, and records in origins_ where each value's line was and what it held. ToText walks
 * the same sections back, rewrites only lines whose value changed, and appends values and keys the
 * file lacked. Key paths go through NormalizeKey on every lookup, and key and value names compare
 * with ASCII case folding. A read failure recorded by Reload makes Save refuse to write, and
 * RegistryKey is a typed view that forwards to the store.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// Every section header this store owns starts with this path; SectionKey matches it without regard
// to case, and ToText writes it in front of keys created since loading.
constexpr const char* kRootSection = "HKEY_CURRENT_USER\\Software\\Zovide";

char FoldAscii(char c)
{
    // Only ASCII letters fold; the bytes of multi-byte UTF-8 characters compare as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// "Main\\Window", "\\Main\\Window\\" and "\\Software\\Zovide\\Main\\Window" all name the same key.
std::string NormalizeKey(std::string_view key)
{
    // Leading and trailing backslashes go first so the prefix test below sees the path's real
    // start, e.g. a key given with backslashes at both ends becomes the bare path.
    while (!key.empty() && key.front() == '\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    constexpr std::string_view prefix = "Software\\Zovide";
    // The prefix is stripped only as a whole path element: a name that merely continues it with
    // more letters stays as it is, while the prefix alone becomes the empty key, the root.
    if (key.size() >= prefix.size() && EqualsIgnoringCase(key.substr(0, prefix.size()), prefix)
        && (key.size() == prefix.size() || key[prefix.size()] == '\\')) {
        key.remove_prefix(prefix.size());
        while (!key.empty() && key.front() == '\\')
            key.remove_prefix(1);
    }
    return std::string(key);
}

bool HasControlBytes(std::string_view s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Backslash and quote are escaped as in REGEDIT4. Control bytes, and every
// byte of a string that is not valid UTF-8 (a folder name with stray bytes),
// are written as \xHH so the file stays valid UTF-8 text and nothing is lost.
std::string EscapeString(const std::string& s)
{
    // This is decided once for the whole string: when it is valid UTF-8, bytes from 0x80 up are
    // copied raw, and when any part is not, every such byte is escaped, even those of well-formed
    // characters.
    const bool rawBytesOk = IsValidUtf8(s);
    std::string out;
    out.reserve(s.size() + 2);
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (u < 0x20 || u == 0x7F || (u >= 0x80 && !rawBytesOk)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends behind the closing quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& out)
{
    if (pos >= text.size() || text[pos] != '"')
        return false;
    out.clear();
    // The only escapes accepted are a backslash followed by a backslash, a quote, or x and two hex
    // digits; any other, or a backslash at the very end, fails the whole string.
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= text.size())
                return false;
            if (text[pos] == '\\' || text[pos] == '"') {
                out += text[pos];
            } else if (text[pos] == 'x' && pos + 2 < text.size() && HexDigit(text[pos + 1]) >= 0
                && HexDigit(text[pos + 2]) >= 0) {
                out += static_cast<char>(HexDigit(text[pos + 1]) * 16 + HexDigit(text[pos + 2]));
                pos += 2;
            } else {
                return false;
            }
        } else {
            out += c;
        }
    }
    // Running off the end without a closing quote fails.
    return false;
}

bool ParseDword(std::string_view text, uint32_t& value)
{
    // Exactly eight hex digits, as FormatValueLine writes them: a value with only two digits is
    // rejected, while eight digits ending in FF read as 255. Eight digits can never overflow 32
    // bits.
    if (text.size() != 8)
        return false;
    value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

// One `"Name"=...` line; false when it is not a well-formed DWORD or string value.
bool ParseValueLine(std::string_view line, std::string& name, RegistryValue& value)
{
    // A line failing these tests is still kept as raw text in its section, so its bytes survive a
    // save unchanged.
    if (!IsValidUtf8(line) || HasControlBytes(line))
        return false;
    size_t pos = 0;
    // The '@=' form marks the default value; pos is left on the '=' so the shared check below
    // accepts it.
    if (line.substr(0, 2) == "@=") {
        name.clear(); // the key's default value
        pos = 1;
    } else if (!ParseQuoted(line, pos, name) || name.empty() || !IsValidUtf8(name) || HasControlBytes(name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    std::string_view rest = line.substr(pos + 1);
    constexpr std::string_view dword = "dword:";
    // The size test needs at least one character after the prefix, and the type word matches in
    // any letter case.
    if (rest.size() > dword.size() && EqualsIgnoringCase(rest.substr(0, dword.size()), dword)) {
        uint32_t v = 0;
        if (!ParseDword(rest.substr(dword.size()), v))
            return false;
        value = v;
        return true;
    }
    std::string s;
    size_t spos = 0;
    // The closing quote must end the line; any trailing text leaves the line unparsed.
    if (!ParseQuoted(rest, spos, s) || spos != rest.size())
        return false;
    value = std::move(s);
    return true;
}

std::string FormatValueLine(const std::string& name, const RegistryValue& value)
{
    // The empty name is written back as '@', mirroring ParseValueLine.
    std::string out = name.empty() ? std::string("@") : "\"" + EscapeString(name) + "\"";
    out += "=";
    if (const uint32_t* v = std::get_if<uint32_t>(&value)) {
        char hex[16];
        // Always eight lower-case hex digits, e.g. 255 gives dword:000000ff, which ParseDword
        // reads back.
        std::snprintf(hex, sizeof hex, "dword:%08x", *v);
        out += hex;
    } else {
        out += "\"" + EscapeString(std::get<std::string>(value)) + "\"";
    }
    return out;
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    // Only one trailing carriage return is removed, for CRLF files; the raw line keeps it, so
    // saving preserves it.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The store's key named by a section line, or nothing for another hive's key
// or a damaged line.
std::optional<std::string> SectionKey(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    std::string_view section = line.substr(1, line.size() - 2);
    std::string_view root = kRootSection;
    // After the root, the rest must be empty (the root key itself) or start a new path element. A
    // header that only shares the first characters, or that belongs to another hive, gets no key
    // and is kept as unparsed text.
    if (section.size() < root.size() || !EqualsIgnoringCase(section.substr(0, root.size()), root))
        return std::nullopt;
    std::string_view rest = section.substr(root.size());
    if (!rest.empty() && rest.front() != '\\')
        return std::nullopt;
    std::string key = NormalizeKey(rest);
    // Headers are not unescaped, so this check only rejects raw bytes in the path.
    if (!IsValidUtf8(key) || HasControlBytes(key))
        return std::nullopt;
    return key;
}

} // namespace

bool RegistryStore::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes are compared after ASCII folding and as unsigned, so bytes from 0x80 sort after
        // ASCII.
        unsigned char ca = static_cast<unsigned char>(FoldAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    // When one string is a prefix of the other, the shorter sorts first, e.g. "main" before
    // "Main\\Window".
    return a.size() < b.size();
}

std::string RegistryStore::DefaultPath()
{
    // The lookup order is the program's own folder variable, then XDG_CONFIG_HOME, then HOME's
    // .config; an empty variable counts as unset, and with no HOME the path is relative to the
    // working directory.
    if (const char* dir = std::getenv("VOVIRO_SETTINGS_DIR"); dir && *dir)
        return std::string(dir) + "/registry.reg";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/Zovide/registry.reg";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/Zovide/registry.reg";
}

RegistryStore::RegistryStore(std::string path)
    : path_(std::move(path))
{
    Reload();
}

void RegistryStore::Reload()
{
    // The store is emptied first, so any failure below leaves no values from an earlier load.
    FromText(std::string());
    readError_.clear();
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a file that is not there is a first start; any other failure may hide the user's settings.
        if (errno != ENOENT && errno != ENOTDIR)
            readError_ = path_ + ": " + std::strerror(errno);
        return;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried, not treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            readError_ = path_ + ": " + std::strerror(errno);
            break;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // Text read before an error is dropped, so the store stays empty, as ReadError() describes.
    if (readError_.empty())
        FromText(text);
}

std::string RegistryStore::ToText() const
{
    std::string out;
    // The signature is added only when the loaded file did not begin with it, so a loaded header
    // is not doubled and an empty store still gets one.
    if (preamble_.empty() || WithoutCarriageReturn(preamble_.front()) != "REGEDIT4")
        out += "REGEDIT4\n";
    for (const std::string& line : preamble_)
        out += line + "\n";
    // A key can have several sections; the map keeps the highest index per key, and only that
    // section receives the values added since loading.
    std::map<std::string, size_t, CaseInsensitiveLess> lastSection;
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].key)
            lastSection[*sections_[i].key] = i;
    for (size_t i = 0; i < sections_.size(); ++i)
        AppendSection(out, i, sections_[i].key && lastSection[*sections_[i].key] == i);
    // Keys created since loading.
    for (const auto& [key, values] : keys_) {
        // Every key that had a section was written above; only keys made by CreateKey or Set with
        // no section in the file remain.
        if (lastSection.count(key))
            continue;
        // A blank line separates each new section from the text before it, unless the output
        // already ends in one.
        if (out.size() < 2 || out.compare(out.size() - 2, 2, "\n\n") != 0)
            out += "\n";
        out += "[";
        out += kRootSection;
        if (!key.empty())
            out += "\\" + key;
        out += "]\n";
        for (const auto& [name, value] : values)
            out += FormatValueLine(name, value) + "\n";
    }
    return out;
}

void RegistryStore::AppendSection(std::string& out, size_t index, bool last) const
{
    const Section& section = sections_[index];
    out += section.header + "\n";
    const Values* values = nullptr;
    const Origins* origins = nullptr;
    if (section.key) {
        if (auto k = keys_.find(*section.key); k != keys_.end())
            values = &k->second;
        if (auto o = origins_.find(*section.key); o != origins_.end())
            origins = &o->second;
    }
    // The lines of this section that hold a loaded value, by line number.
    std::map<size_t, std::pair<const std::string*, const Origin*>> valueLines;
    // Only origins pointing at this section are taken. A name also loaded from a later section of
    // the same key belongs there, and its earlier lines here are copied unchanged.
    if (origins)
        for (const auto& [name, origin] : *origins)
            if (origin.section == index)
                valueLines[origin.line] = { &name, &origin };
    // New values go behind the section's last non-blank line.
    size_t insertAt = section.lines.size();
    // E.g. lines {value, "", ""} give insertAt 1, so new values land before the blank lines that
    // separate sections.
    while (insertAt > 0 && WithoutCarriageReturn(section.lines[insertAt - 1]).empty())
        --insertAt;
    for (size_t i = 0; i <= section.lines.size(); ++i) {
        // Values with no origin in the file are new and are written only in the key's last
        // section.
        if (i == insertAt && last && values)
            for (const auto& [name, value] : *values)
                if (!origins || !origins->count(name))
                    out += FormatValueLine(name, value) + "\n";
        if (i == section.lines.size())
            break;
        const std::string& line = section.lines[i];
        auto v = valueLines.find(i);
        if (v != valueLines.end() && values) {
            auto current = values->find(*v->second.first);
            // Only a value changed since loading is reformatted; an unchanged one keeps its
            // original line, spelling and escapes.
            if (current != values->end() && current->second != v->second.second->loaded) {
                out += FormatValueLine(current->first, current->second);
                // The carriage return of a CRLF line is kept so the file keeps its line endings.
                if (line.back() == '\r')
                    out += "\r";
                out += "\n";
                continue;
            }
        }
        out += line + "\n";
    }
}

void RegistryStore::FromText(const std::string& text)
{
    // All four containers are rebuilt together, since origins_ holds indexes into sections_ and
    // their lines.
    keys_.clear();
    preamble_.clear();
    sections_.clear();
    origins_.clear();
    size_t start = 0;
    while (start < text.size()) {
        // A last line without '\n' is still read, and a final '\n' adds no empty line, so ToText's
        // one-line-per-'\n' output reads back the same.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        const std::string_view line = WithoutCarriageReturn(raw);
        // Any line starting with '[' opens a section, even one of another hive; such a section
        // simply gets no key.
        if (!line.empty() && line.front() == '[') {
            Section section { raw, SectionKey(line), {} };
            if (section.key)
                keys_[*section.key];
            sections_.push_back(std::move(section));
            continue;
        }
        // Text before the first header, such as the signature and comments, is kept as the
        // preamble.
        if (sections_.empty()) {
            preamble_.push_back(std::move(raw));
            continue;
        }
        Section& section = sections_.back();
        section.lines.push_back(raw);
        std::string name;
        RegistryValue value;
        if (section.key && ParseValueLine(line, name, value)) {
            // A later line for the same name wins, spelling included.
            Values& values = keys_[*section.key];
            // Erasing before emplacing makes the stored name take this line's spelling;
            // insert_or_assign alone would keep the first spelling.
            values.erase(name);
            // The origin is the section's index and the line's index within it, the pair
            // AppendSection matches against.
            origins_[*section.key].insert_or_assign(
                name, Origin { sections_.size() - 1, section.lines.size() - 1, value });
            values.emplace(std::move(name), std::move(value));
        }
    }
}

void RegistryStore::Save() const
{
    if (!readError_.empty())
        throw RegistryError("the settings file is not written, since it could not be read: " + readError_);
    namespace fs = std::filesystem;
    const fs::path target(path_);
    std::error_code ec;
    // A bare file name has no parent, so no folder is created.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            throw RegistryError(
                "cannot create the settings folder " + target.parent_path().string() + ": " + ec.message());
    }
    // A new file beside the old one (or beside a symbolic link's target), renamed into place.
    std::string error;
    if (!WriteFileAtomically(path_, ToText(), error))
        throw RegistryError("cannot write the settings file: " + error);
}

bool RegistryStore::HasKey(const std::string& key) const
{
    // Key paths are normalized on each call, so every spelling accepted by NormalizeKey finds the
    // same key.
    return keys_.count(NormalizeKey(key)) != 0;
}

void RegistryStore::CreateKey(const std::string& key)
{
    keys_[NormalizeKey(key)];
}

const RegistryValue* RegistryStore::Find(const std::string& key, const std::string& name) const
{
    auto k = keys_.find(NormalizeKey(key));
    if (k == keys_.end())
        return nullptr;
    // Value names match without regard to ASCII case through the Values comparator.
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
}

void RegistryStore::Set(const std::string& key, const std::string& name, RegistryValue value)
{
    // An existing value keeps its spelling.
    keys_[NormalizeKey(key)].insert_or_assign(name, std::move(value));
}

RegistryKey::RegistryKey(RegistryStore& store, std::string key, bool create)
    : store_(store)
    , key_(std::move(key))
{
    // An existing key is opened as it is; create only matters when the key is absent.
    if (store_.HasKey(key_))
        return;
    if (!create)
        throw RegistryError("settings key " + key_ + " does not exist");
    store_.CreateKey(key_);
}

int32_t RegistryKey::ReadInteger(const std::string& name) const
{
    const RegistryValue* v = store_.Find(key_, name);
    if (!v)
        throw RegistryError("settings value " + key_ + "\\" + name + " is missing");
    const uint32_t* dword = std::get_if<uint32_t>(v);
    if (!dword)
        throw RegistryError("settings value " + key_ + "\\" + name + " is not an integer");
    // The DWORD's bits are read as signed, e.g. dword:ffffffff reads as -1, and WriteInteger
    // stores -1 back as ffffffff.
    return static_cast<int32_t>(*dword);
}

bool RegistryKey::ReadBool(const std::string& name) const
{
    return ReadInteger(name) != 0;
}

std::string RegistryKey::ReadString(const std::string& name) const
{
    const RegistryValue* v = store_.Find(key_, name);
    // A missing string reads as empty, unlike a missing integer, but a DWORD stored under the name
    // still throws.
    if (!v)
        return std::string();
    const std::string* s = std::get_if<std::string>(v);
    if (!s)
        throw RegistryError("settings value " + key_ + "\\" + name + " is not a string");
    return *s;
}

bool RegistryKey::ValueExists(const std::string& name) const
{
    return store_.Find(key_, name) != nullptr;
}

void RegistryKey::WriteInteger(const std::string& name, int32_t value)
{
    store_.Set(key_, name, static_cast<uint32_t>(value));
}

void RegistryKey::WriteBool(const std::string& name, bool value)
{
    store_.Set(key_, name, static_cast<uint32_t>(value ? 1 : 0));
}

void RegistryKey::WriteString(const std::string& name, const std::string& value)
{
    store_.Set(key_, name, value);
}

} // namespace platform
