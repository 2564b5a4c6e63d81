#include "pomwick/editor/PresetQuestion.h"

namespace pomwick::ui
{
void PresetQuestion::moved()
{
    juce::AlertWindow::moved();
    if (onMoved)
        onMoved();
}
} // namespace pomwick::ui
