// Scene files come from the user: any bytes must be refused cleanly or read into a scene that
// writes back to itself and projects to finite corners.
#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/Projection.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pomwick::stage;
    const auto* chars = reinterpret_cast<const char*>(data);
    const juce::String text = juce::CharPointer_UTF8::isValidString(chars, static_cast<int>(size))
                                  ? juce::String::fromUTF8(chars, static_cast<int>(size))
                                  : juce::String(juce::CharPointer_ASCII("not UTF-8"));
    Settings settings = PaperStageView::defaults();
    Input input;
    juce::String message;
    if (!PaperStageView::parse(text, settings, input, message))
    {
        if (message.isEmpty() || settings != PaperStageView::defaults() || input != Input{})
            std::abort();
        return 0;
    }
    Settings again;
    Input inputAgain;
    if (!PaperStageView::parse(PaperStageView::serialize(settings, input), again, inputAgain, message) ||
        again != settings || inputAgain != input)
        std::abort();
    for (std::size_t node = 0; node < nodeCount; ++node)
        for (const auto& corner : project(node, settings, input).corners)
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y))
                std::abort();
    return 0;
}
