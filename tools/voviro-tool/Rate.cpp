// voviro-tool rate FILE... [--rating -1..5] [--label red|yellow|green|blue|purple|none]:
// with an option the marks are written (the other mark stays as it was),
// where the viewer would write them (the registry group "Marks"); without
// one each file's marks are printed as "FILE<TAB>rating<TAB>label", a field
// empty when unset (rating -1 is rejected, 1 to 5 stars).
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "culling/MarkSettings.h"
#include "metadata/Sidecars.h"
#include "tools/voviro-tool/Commands.h"

namespace voviro_tool {

namespace {

std::optional<int> ParseRating(const std::string& text)
{
    for (int r = metadata::kRejected; r <= metadata::kMaxRating; ++r)
        if (text == std::to_string(r))
            return r;
    return std::nullopt;
}

std::optional<metadata::ColourLabel> ParseLabelWord(const std::string& text)
{
    for (int l = 0; l <= static_cast<int>(metadata::ColourLabel::Purple); ++l)
        if (text == metadata::LabelWord(static_cast<metadata::ColourLabel>(l)))
            return static_cast<metadata::ColourLabel>(l);
    return std::nullopt;
}

// "--name value" or "--name=value" at args[i]; advances i past what it takes.
bool OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value)
{
    if (args[i] == name) {
        if (i + 1 >= args.size())
            return false;
        value = args[++i];
        return true;
    }
    if (args[i].rfind(name + "=", 0) == 0) {
        value = args[i].substr(name.size() + 1);
        return true;
    }
    return false;
}

bool IsFile(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string MarkFields(const metadata::Marks& marks)
{
    std::string fields = marks.rating != 0 ? std::to_string(marks.rating) : std::string();
    fields += '\t';
    if (marks.label != metadata::ColourLabel::None)
        fields += metadata::LabelWord(marks.label);
    return fields;
}

int RunRate(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::optional<int> rating;
    std::optional<metadata::ColourLabel> label;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (OptionValue(args, i, "--rating", value)) {
            if (!(rating = ParseRating(value)))
                return UsageOf("rate");
        } else if (OptionValue(args, i, "--label", value)) {
            if (!(label = ParseLabelWord(value)))
                return UsageOf("rate");
        } else if (args[i].rfind("--", 0) == 0 || args[i].empty()) {
            return UsageOf("rate");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        return UsageOf("rate");

    const bool write = rating || label;
    const culling::MarkWriteSettings settings = culling::LoadMarkSettings().Write();
    int status = 0;
    std::string out;
    for (const std::string& file : files) {
        if (!IsFile(file)) {
            std::fprintf(stderr, "%s: ファイルがありません\n", file.c_str());
            status = 1;
            continue;
        }
        const metadata::MarksReading reading = metadata::ReadMarks(file);
        if (!reading.error.empty())
            std::fprintf(stderr, "%s\n", reading.error.c_str());
        if (!write) {
            out += file + '\t' + MarkFields(reading.marks) + '\n';
            continue;
        }
        metadata::Marks marks = reading.marks;
        if (rating)
            marks.rating = static_cast<int8_t>(*rating);
        if (label)
            marks.label = *label;
        const culling::MarkWriteResult result = culling::WriteMarks(file, marks, settings);
        if (!result.Ok()) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            status = 1;
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? status : 1;
}

} // namespace voviro_tool
