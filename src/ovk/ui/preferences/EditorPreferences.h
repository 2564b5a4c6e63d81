#pragma once

#include "ovk/files/SettingsFile.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovk::ui
{
// The editor's few persistent settings, booleans and strings by key, in a settings file of its own.
// Every instance opened in one process for the same settings file shares one underlying store, so
// two editors always see the same values; copies share it too. A change is written to disk at once.
// A damaged settings file never stops the editor: it is kept beside itself and the defaults are used.
class EditorPreferences
{
public:
    struct Locations
    {
        juce::File settingsFile;
        juce::File legacyScaleFile;
    };

    // The settings file named after the application; the legacy scale is looked up under the
    // application name.
    explicit EditorPreferences(const juce::String& applicationName);
    EditorPreferences(const juce::String& applicationName, const juce::String& legacyPrefix);
    EditorPreferences(const juce::String& applicationName, const Locations& locations,
                      const juce::String& legacyPrefix);

    bool getBool(const juce::String& key, bool defaultValue) const;
    juce::String getString(const juce::String& key, const juce::String& defaultValue) const;

    // A failed write is not reported; the value stays in the store while the store lives.
    void setBool(const juce::String& key, bool value);

    // Fails, naming the key, when the value could not be written; the value stays in the store
    // while the store lives either way.
    juce::Result saveString(const juce::String& key, const juce::String& value);

    // What opening the store found, as sentences for the user: an unreadable settings file (kept
    // beside itself) or an unreadable legacy file. Only the instance that opened the store from
    // disk has them, so they are said once.
    juce::StringArray openingNotices() const;

    static juce::PropertiesFile::Options makeCanonicalOptions(const juce::String& applicationName);
    static juce::File defaultSettingsFile(const juce::String& applicationName);
    static juce::File defaultLegacyScaleFile();

    struct Store;

private:
    std::shared_ptr<Store> store_;
    juce::StringArray notices_;
};
} // namespace ovk::ui
