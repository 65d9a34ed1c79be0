#pragma once
// An edited comment is written as the file's comment was: in CP932 when the
// old comment was CP932 (not valid UTF-8) and the new text can be written in
// it, otherwise in UTF-8; with CR LF line ends when the old comment had them.

#include <string>
#include <string_view>

namespace jpegtools {

// `text` is the edited comment (UTF-8, LF line ends as an editor gives them),
// `old` the bytes of the comment segment the file had (empty when none).
std::string CommentBytesLike(const std::string& text, std::string_view old);

} // namespace jpegtools
