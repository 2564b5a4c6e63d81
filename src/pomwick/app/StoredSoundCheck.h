#pragma once

#include "ovk/files/SettingsFile.h"

namespace pomwick::app
{
// The sound a settings file keeps, checked before JUCE's wrapper decodes it (it trusts the byte count
// written before the data). A text that is not whole is taken out of the settings and kept, as it was
// stored, in a dated file in `folder`; the answer is the sentence that says so, else empty.
juce::String refuseDamagedStoredSound(ovk::files::SettingsFile& settings, const juce::File& folder);
} // namespace pomwick::app
