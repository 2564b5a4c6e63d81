#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/PomwickEditor.h"

// The wrapper's entry point: the processor with every sample-read and effect-profile option on,
// and the real editor behind its factory.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    PomwickProcessor::setEditorFactory(&PomwickEditor::forUser);
    return PomwickProcessor::createForApplication().release();
}
