/*
 * Produces the captions the colour settings show for a profile, and the menu list of installed RGB
 * profiles. Built-in input names get fixed titles. Profile files are read whole and parsed by
 * ReadProfileInfo. A file that cannot be read or parsed is shown by its file name with
 * kDamagedProfileText. ProfilesOfClass filters paths by device class, then adds the file name to
 * any caption shared by more than one profile.
 */
#include "colour/ProfileCaption.h"

#include <fstream>
#include <iterator>
#include <map>

#include "colour/ProfileInfo.h"
#include "colour/ProfileSearch.h"
#include "platform/PathName.h"
#include "platform/TextCodec.h"

namespace colour {

namespace {

bool ReadFileInfo(const std::string& path, TProfileInfo& info)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The whole file is read; an empty or unreadable file counts as not a profile.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && ReadProfileInfo(bytes.data(), bytes.size(), info);
}

ProfileCaption FileCaption(const std::string& path)
{
    TProfileInfo info;
    if (!ReadFileInfo(path, info))
        return { platform::FileNameOf(path), kDamagedProfileText };
    return { info.Name, info.Description };
}

} // namespace

ProfileCaption InputProfileCaption(const std::string& name)
{
    // The built-in names have fixed titles and an empty description.
    if (name.empty())
        return { "sRGB 内蔵プロファイル", "" };
    if (name == "NTSC")
        return { "NTSC 内蔵プロファイル", "" };
    if (name == "AdobeRGB")
        return { "AdobeRGB 内蔵プロファイル", "" };
    return FileCaption(name);
}

ProfileCaption MonitorProfileCaption(const std::string& path)
{
    // An empty monitor path gives an empty title and description.
    if (path.empty())
        return {};
    return FileCaption(path);
}

std::vector<FoundProfile> ProfilesOfClass(const std::vector<std::string>& paths, unsigned classFlags)
{
    std::vector<FoundProfile> found;
    for (const std::string& path : paths) {
        if (!IsRgbProfileOfClass(path, classFlags))
            continue;
        TProfileInfo info;
        // The result is not checked: the caption falls back to the file name whenever Description
        // comes out empty.
        ReadFileInfo(path, info);
        const std::string name = platform::DecodeText(platform::FileNameOf(path));
        found.push_back({ path, info.Description.empty() ? name : info.Description });
    }
    // Profiles that share a description (one installed twice, under two names) are told apart
    // by their file names.
    std::map<std::string, int> uses;
    // Two passes: first count each caption, then add suffixes. Two profiles both described as
    // "sRGB", in a.icc and b.icc, become "sRGB  (a.icc)" and "sRGB  (b.icc)".
    for (const FoundProfile& p : found)
        ++uses[p.description];
    for (FoundProfile& p : found)
        if (uses[p.description] > 1)
            p.description += "  (" + platform::DecodeText(platform::FileNameOf(p.path)) + ")";
    return found;
}

} // namespace colour
