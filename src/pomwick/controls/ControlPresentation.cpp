/*
 * Builds a slider scale from a parameter table row out of three functions: position to value,
 * value to position, and snapping. apply() installs it for the listed IDs only.
 */
#include "pomwick/controls/ControlPresentation.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
bool ControlPresentation::logarithmic(sound::Id id)
{
    using sound::Id;
    switch (id)
    {
    case Id::bodyCutoff:
    case Id::bodyAttack:
    case Id::bodyDecay:
    case Id::bodyRelease:
    case Id::objectAttack:
    case Id::objectDecay:
    case Id::objectRelease:
    case Id::sampleFadeIn:
    case Id::sampleFadeOut:
    case Id::utilityAttack:
    case Id::utilityDecay:
    case Id::utilityRelease:
    case Id::utilityCutoff:
    case Id::modEnvAttack:
    case Id::modEnvDecay:
    case Id::modEnvRelease:
        return true;
    default:
        return false;
    }
}

juce::NormalisableRange<double> ControlPresentation::range(sound::Id id)
{
    const auto& row = sound::row(id);
    const double s = row.minimum;
    const double e = row.maximum;
    const double step = row.step;
    // The offset keeps the logarithm defined when a time starts at 0. With s = 0, e = 995 and k =
    // 5 the ratio is 200, so p = 0.5 gives 5 * 14.14 - 5, about 65.7. A cutoff has no offset and
    // needs a minimum above 0.
    const double k = (id == sound::Id::bodyCutoff || id == sound::Id::utilityCutoff) ? 0.0 : 5.0;
    const double ratio = (e + k) / (s + k);

    juce::NormalisableRange<double> result(
        s, e,
        [s, e, k, ratio](double, double, double p)
        {
            if (p <= 0.0)
                return s;
            if (p >= 1.0)
                return e;
            return (s + k) * std::pow(ratio, p) - k;
        },
        [s, e, k, ratio](double, double, double v)
        { return std::log((std::clamp(v, s, e) + k) / (s + k)) / std::log(ratio); },
        [s, e, step](double, double, double v)
        {
            // Steps count from s, not from 0: s = 20, step 5 and v = 33 give 35. The clamp catches
            // a last step beyond e.
            const double snapped = step > 0.0 ? s + step * std::round((v - s) / step) : v;
            return std::clamp(snapped, s, e);
        });
    // The constructor taking functions leaves the interval at 0, and the slider derives its
    // decimal places from it.
    result.interval = step;
    return result;
}

void ControlPresentation::apply(juce::Slider& slider, sound::Id id)
{
    if (logarithmic(id))
        slider.setNormalisableRange(range(id));
}
} // namespace pomwick::ui
