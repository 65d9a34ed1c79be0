#pragma once
// Text decoding at the edge of the program: texts read from files and file
// names become valid UTF-8 here. Japanese texts in files are UTF-8, CP932
// (Shift-JIS) or ISO-2022-JP (JIS); every converter replaces what it cannot
// decode with U+FFFD, so its result is always valid UTF-8.

#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);
// Appends one code point as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
// Valid UTF-8 stays as it is; every byte that does not belong to a valid sequence becomes U+FFFD.
std::string MakeValidUtf8(std::string_view bytes);

std::string Cp932ToUtf8(std::string_view bytes);
std::string JisToUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Taken as UTF-8 when the bytes are valid UTF-8, otherwise decoded from CP932.
std::string DecodeText(std::string_view bytes);

// Whether the bytes read as Japanese CP932 text: every lead byte followed by a
// valid trail byte, no byte that CP932 leaves unused, and no half-width small
// kana or prolonged-sound mark (0xA7-0xB0) that does not follow another
// half-width kana: standing alone those are Latin-1 signs (© ® ° ª «).
bool IsPlausibleCp932(std::string_view bytes);
// A text whose encoding nothing declares: valid UTF-8 as it is, else CP932
// when it reads as such (IsPlausibleCp932, and every pair a CP932 character),
// else Windows-1252 (Latin-1).
std::string DecodeUndeclaredText(std::string_view bytes);
// The UTF-8 text written in CP932; false when a character has no CP932 form
// (U+FFFD, which stands for bytes that could not be decoded, included).
bool Utf8ToCp932(std::string_view utf8, std::string& out);
// An edited text (UTF-8) in the encoding that DecodeText read original from:
// UTF-8 when original is valid UTF-8, CP932 otherwise. False when the text
// cannot be written in that encoding.
bool EncodeLike(std::string_view original, std::string_view utf8, std::string& out);

} // namespace platform
