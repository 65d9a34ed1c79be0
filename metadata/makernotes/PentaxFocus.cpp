// Pentax focus points: the point selected (tag 0x000E) and the points in
// focus (0x000F), named by their place in the viewfinder (eleven points on
// most cameras; the K-3 and K-1 number 27 and 33). The notes do not say where
// the points lie, so only the centre point can be placed.
#include <cctype>

#include "metadata/makernotes/FocusRules.h"

namespace metadata::makernote {

namespace {

constexpr uint16_t kPointSelected = 0x000E;
constexpr uint16_t kPointsInFocus = 0x000F;

// The selected point of the eleven-point cameras, from 1.
const char* const kElevenPoints[] = { "Upper-left", "Top", "Upper-right", "Left", "Mid-left", "Center", "Mid-right",
    "Right", "Lower-left", "Bottom", "Lower-right" };
// The point in focus as the eleven-point cameras' 16-bit value gives it, from 1.
const char* const kNinePlaces[] = { "Top-left", "Top-center", "Top-right", "Left", "Center", "Right", "Bottom-left",
    "Bottom-center", "Bottom-right" };

void KeepPentax(FocusNote& note, EntryValue& v)
{
    KeepIf(note, v, { kPointSelected, kPointsInFocus });
}

// Whether the model text names `model` as a whole word ("PENTAX K-3 II" is a K-3, a K-30 is not).
bool IsModel(const std::string& text, const std::string& model)
{
    const size_t at = text.find(model);
    if (at == std::string::npos)
        return false;
    const size_t end = at + model.size();
    return end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
}

void FinishPentax(const FocusNote& note, FocusPoints& out)
{
    const bool k3 = IsModel(note.model, "K-3"), k1 = IsModel(note.model, "K-1");
    std::vector<FocusPoint> named;
    if (const KeptValue* v = note.Find(kPointSelected))
        if (const auto point = v->Short(0)) {
            if (*point == 0xFFFE)
                MarkNamed(named, "Center", false, true); // fixed centre
            else if ((k3 || k1) && *point >= 1 && *point <= (k3 ? 27 : 33))
                MarkNamed(named, std::to_string(*point), false, true);
            else if (!k3 && !k1 && *point >= 1 && *point <= std::size(kElevenPoints))
                MarkNamed(named, kElevenPoints[*point - 1], false, true);
        }
    if (const KeptValue* v = note.Find(kPointsInFocus)) {
        if (k3 && v->type == kLong) {
            const uint32_t mask = v->U32(0).value_or(0);
            for (uint32_t bit = 0; bit < 27; ++bit)
                if (mask & (1u << bit))
                    MarkNamed(named, std::to_string(bit + 1), true, false);
        } else if (!k3 && !k1 && v->type == kShort) {
            const uint16_t place = v->Short(0).value_or(0);
            if (place >= 1 && place <= std::size(kNinePlaces))
                MarkNamed(named, kNinePlaces[place - 1], true, false);
        }
    }
    out.system = k3 ? "27-point" : k1 ? "33-point" : "11-point";
    // The centre point: named so on most cameras, number 14 of the K-3 and 17 of the K-1.
    if (k3)
        NamedPoints(out, std::move(named), { "14" });
    else if (k1)
        NamedPoints(out, std::move(named), { "17" });
    else
        NamedPoints(out, std::move(named), { "Center" });
}

} // namespace

const FocusReading kPentaxFocus = { KeepPentax, FinishPentax };

} // namespace metadata::makernote
