// The sample camera files' focus points agree with the points exiftool names
// in focus (its AFPointsInFocus); skipped without the samples or exiftool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "metadata/FocusPoints.h"
#include "support/ExifTool.h"
#include "support/TestSupport.h"

namespace {

// The output of a shell command (stderr dropped); nothing when it cannot run.
// (exiftool's printed names are wanted here, which exiftooltest::Tags leaves out.)
std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// exiftool's AFPointsInFocus of every file below `dir` that has one, by path.
std::map<std::string, std::string> ExiftoolInFocus(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> found;
    std::istringstream lines(Shell("exiftool -q -q -T -r -filepath -AFPointsInFocus '" + dir.string() + "'"));
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && line.substr(tab + 1) != "-")
            found[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return found;
}

// The names in exiftool's text: "3", "0,5", "Center", "Left+Right", "All",
// "(none)", "None (MF)", "All 11 Points".
std::set<std::string> ExiftoolNames(const std::string& text)
{
    if (text == "All")
        return { "Left", "Center", "Right" };
    if (text == "All 11 Points")
        return { "Center", "Top", "Bottom", "Mid-left", "Mid-right", "Upper-left", "Upper-right", "Lower-left",
            "Lower-right", "Far Left", "Far Right" };
    std::set<std::string> names;
    if (text.rfind("(none)", 0) == 0 || text.rfind("None", 0) == 0)
        return names;
    std::string name;
    for (char c : text + ",") {
        if (c == ',' || c == '+') {
            if (!name.empty())
                names.insert(name);
            name.clear();
        } else if (c != ' ' || !name.empty()) {
            name += c;
        }
    }
    return names;
}

TEST(FocusPointsCorpus, InFocusPointsAgreeWithExiftool)
{
    const std::filesystem::path dir = testsupport::SamplesDir();
    if (dir.empty())
        GTEST_SKIP() << "sample files not found (../shared/samples)";
    if (!exiftooltest::Available())
        GTEST_SKIP() << "exiftool not installed";
    const std::map<std::string, std::string> expected = ExiftoolInFocus(dir);
    ASSERT_FALSE(expected.empty());
    for (const auto& [path, text] : expected) {
        SCOPED_TRACE(path + ": " + text);
        const metadata::FocusPoints points = metadata::ReadFocusPoints(path);
        std::set<std::string> inFocus;
        for (const metadata::FocusPoint& p : points.points)
            if (p.inFocus)
                inFocus.insert(p.name);
        const std::set<std::string> named = ExiftoolNames(text);
        EXPECT_EQ(inFocus, named);
        if (!named.empty()) {
            EXPECT_NE(points.layout, metadata::FocusLayout::None);
        }
    }
}

} // namespace
