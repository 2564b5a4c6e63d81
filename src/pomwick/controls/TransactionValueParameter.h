#pragma once

#include "ovk/ui/kernel/ReadoutValue.h"
#include "pomwick/controls/UiEditTransaction.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// A processor parameter seen by the toolkit's gestures: a gesture is one UI edit, held in `edit`,
// which the readout shares for its keys, typing and reset.
class TransactionValueParameter : public ovk::ui::kernel::IValueParameter
{
public:
    TransactionValueParameter(PomwickProcessor& processor, const char* parameterId);
    ~TransactionValueParameter() override;

    void beginGesture() override;
    void setValueNormalized(float value) override;
    void endGesture() override;
    float getDefaultValueNormalized() const override;
    float getValueNormalized() const override;
    double convertToReal(float normalised) const override;
    float convertToNormalized(double real) const override;

    // Opens an edit unless one is held.
    void ensureEdit();
    // Previews a normalised value (limited to 0..1) while the held edit is active and current.
    bool previewNormalized(float value);
    void commit();
    void cancel();
    bool holdsActiveEdit() const { return edit.has_value() && edit->active; }
    bool holdsCurrentEdit() const { return edit.has_value() && edit->isCurrent(); }

    PomwickProcessor& processor;
    const char* parameterId;
    juce::RangedAudioParameter* parameter;
    std::optional<UiEditTransaction> edit;
};
} // namespace pomwick::ui
