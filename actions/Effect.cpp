/*
 * Validates an Effect. It throws a store::Error with the message of the first rule it breaks, so
 * the order of the checks decides which message is shown. sameDamageType compares damage types
 * ignoring case and surrounding blanks.
 */
#include "actions/Effect.h"

#include "actions/Wording.h"
#include "store/Error.h"

namespace actions {

namespace {

void checkLength(std::string_view text, const char* what)
{
    // Length is counted by wording::characterCount, not by bytes of the string.
    if (wording::characterCount(text) > effectTextLimit)
        throw store::Error(std::string(what) + " may be at most " +
                           std::to_string(effectTextLimit) + " characters long");
}

} // namespace

using wording::trimmed;

void checkEffect(const Effect& effect)
{
    // Text of blanks alone counts as no text.
    if (!effect.condition && trimmed(effect.text).empty() && !effect.ongoing &&
        effect.regeneration == 0)
        throw store::Error("An effect needs a condition, a text, ongoing damage or regeneration");
    // Length is checked on the text as given, blanks included.
    checkLength(effect.text, "The effect's text");
    if (effect.ongoing) {
        if (effect.ongoing->amount <= 0)
            throw store::Error("Ongoing damage must be a whole number above 0");
        checkLength(effect.ongoing->type, "The damage type");
    }
    // Only a negative value is refused here; 0 means no regeneration.
    if (effect.regeneration < 0) throw store::Error("Regeneration must be a whole number above 0");
    // Both ends are included: -99 and 99 pass.
    if (effect.saveBonus < -99 || effect.saveBonus > 99)
        throw store::Error("The saving throw bonus must be from -99 to 99");
    if (effect.afterFailedSave) {
        // A follow-up is accepted only with Duration::SaveEnds.
        if (effect.duration != Duration::SaveEnds)
            throw store::Error("Only an effect a save ends can change after a failed save");
        if (!effect.afterFailedSave->condition && trimmed(effect.afterFailedSave->text).empty())
            throw store::Error("What follows a failed save needs a condition or a text");
        checkLength(effect.afterFailedSave->text, "What follows a failed save");
    }
}

bool sameDamageType(std::string_view a, std::string_view b)
{
    return wording::sameIgnoringCase(wording::trimmed(a), wording::trimmed(b));
}

} // namespace actions
