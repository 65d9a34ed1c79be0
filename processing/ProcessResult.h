#pragma once
// What a pixel filter of the picture view ended with: done, stopped through
// its progress callback, or failed with a reason to show the user.

#include <string>
#include <utility>

namespace processing {

enum class Outcome { Done, Cancelled, Failed };

struct Result {
    Outcome outcome = Outcome::Done;
    std::string message; // Japanese, for the error box; empty when done
    bool Ok() const { return outcome == Outcome::Done; }
};

inline Result Failure(std::string message)
{
    return { Outcome::Failed, std::move(message) };
}

// The text shown when the dark frame and the picture differ in size.
inline constexpr const char* kResolutionMismatchText = "画像の解像度が違うため処理できませんでした。";

} // namespace processing
