#include "jpegtools/CommentEncoding.h"

#include "platform/TextCodec.h"

namespace jpegtools {

std::string CommentBytesLike(const std::string& text, std::string_view old)
{
    std::string lines;
    if (old.find("\r\n") != std::string_view::npos) {
        lines.reserve(text.size() + 16);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
                lines += '\r';
            lines += text[i];
        }
    } else {
        lines = text;
    }
    std::string encoded;
    if (!old.empty() && platform::EncodeLike(old, lines, encoded))
        return encoded;
    return lines;
}

} // namespace jpegtools
