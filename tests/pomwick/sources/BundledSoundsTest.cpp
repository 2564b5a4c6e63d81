/*
 * Checks the bundled recordings against the asset files and against the names, lengths, root notes
 * and spectra the drawer expects, then feeds the same functions broken input. The earlier tests
 * read the real catalogue. A later one passes drawerSounds and cueSounds a lookup function of its
 * own, which serves WAV images and a JSON manifest from a static table, and follows how a bad
 * recording or note falls back. That table must be filled before the lookup runs. The last two
 * tests call the note reader and the decoder directly.
 */
#include "pomwick/sources/BundledSounds.h"
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/SignalMeasures.h"

#include "PomwickSoundAssets.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>
#include <string>

namespace pomwick
{
namespace
{
// Reads the file as raw bytes. The string is built from pointer and length, so zero bytes inside a
// WAV do not end it early. A file that cannot be loaded gives an empty string, which the caller
// has to check for.
std::string assetFile(const std::string& file)
{
    juce::MemoryBlock bytes;
    juce::File(juce::String(POMWICK_SOUND_ASSETS) + "/" + file).loadFileAsData(bytes);
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

TEST(SoundCatalogue, FindsOnlyTheIdentifiersItHolds)
{
    // The near misses cover a prefix, another letter case and a hash collision. In a hash that
    // multiplies by 31 and adds each character, as JUCE's generated binary data uses, "av" and
    // "bW" are equal: 97 * 31 + 118 = 98 * 31 + 87 = 3125. So "object0_wbW" hashes like
    // "object0_wav", and a lookup that compared hashes alone would return the wrong sound.
    for (const char* identifier :
         {static_cast<const char*>(nullptr), "", "object9_wav", "object0", "OBJECT0_WAV", "object0_wbW"})
    {
        // A size that is not zero beforehand shows that a miss writes 0 and does not just leave
        // the variable alone.
        int size = 77;
        EXPECT_EQ(soundCatalogue(identifier, size), nullptr) << (identifier ? identifier : "null");
        EXPECT_EQ(size, 0);
    }
    for (const char* identifier : {static_cast<const char*>(nullptr), "", "object9_wav"})
    {
        int size = 77;
        EXPECT_EQ(PomwickSoundAssets::getNamedResource(identifier, size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST(SoundCatalogue, HoldsTheManifestAndFifteenRecordingsAsCommitted)
{
    const std::map<std::string, std::string> files{
        {"content_json", "content.json"},     {"object0_wav", "object0.wav"},
        {"object1_wav", "object1.wav"},       {"object2_wav", "object2.wav"},
        {"object3_wav", "object3.wav"},       {"object4_wav", "object4.wav"},
        {"object5_wav", "object5.wav"},       {"object6_wav", "object6.wav"},
        {"object7_wav", "object7.wav"},       {"object8_wav", "object8.wav"},
        {"tapedrag_wav", "tapedrag.wav"},     {"taperip_wav", "taperip.wav"},
        {"draweropen_wav", "draweropen.wav"}, {"drawerclose_wav", "drawerclose.wav"},
        {"slatewipe_wav", "slatewipe.wav"},   {"slatedraw_wav", "slatedraw.wav"}};
    for (const auto& [identifier, file] : files)
    {
        int size = 0;
        const char* data = soundCatalogue(identifier.c_str(), size);
        // Stops here on a miss, because the string below is built from this pointer.
        ASSERT_NE(data, nullptr) << identifier;
        const std::string committed = assetFile(file);
        // A wrong asset folder fails here under the file's name, not further down as a difference
        // in content.
        ASSERT_FALSE(committed.empty()) << file;
        // Compares length and bytes together, so a truncated or padded resource fails as well as a
        // changed one.
        EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), committed) << identifier;
    }
}

TEST(SoundCatalogue, GivesNineDrawerRecordingsWithTheirRootNotes)
{
    const auto drawer = drawerSounds();
    // In the order of the drawer slots: slot 0 is rooted at 43 and slot 6 at 32, the others at 48.
    const int roots[9] = {43, 48, 48, 48, 48, 48, 32, 48, 48};
    for (std::size_t k = 0; k < drawer.size(); ++k)
    {
        const Source& s = *drawer[k].source;
        EXPECT_EQ(s.name, factoryNames[k]);
        EXPECT_EQ(s.objectIndex, -1) << "a catalogue recording is not the synthesised object";
        EXPECT_EQ(s.sampleRate, 48000.0);
        EXPECT_TRUE(s.mono());
        // At 48 kHz the bounds are 6,240 frames at least and 64,800 at most, or 240,000 for the
        // string.
        EXPECT_GE(s.frames(), 0.13 * 48000) << s.name;
        // The string is left to ring for seconds; the other recordings are short.
        EXPECT_LE(s.frames(), (s.name == "String" ? 5.0 : 1.35) * 48000) << s.name;
        EXPECT_GT(s.mipLevels(), 5u);
        EXPECT_EQ(drawer[k].rootNote, roots[k]) << s.name;
    }
    const auto cues = cueSounds();
    for (std::size_t i = 0; i < cues.size(); ++i)
    {
        // A cue may be null when its recording is missing, so this must stop the test before the
        // pointer is used.
        ASSERT_NE(cues[i], nullptr) << i;
        // The cue names follow the nine drawer names in the same array, so cue 0 is entry 9.
        EXPECT_EQ(cues[i]->name, factoryNames[9 + i]);
        EXPECT_GE(cues[i]->frames(), 0.13 * 48000);
        EXPECT_LE(cues[i]->frames(), 1.35 * 48000);
    }
}

// Playing a recording at its root note must sound that note: the strongest partial of every
// pitched drawer recording lies on the root note's pitch class (any octave) within 25 cents. The
// receipt and the tape are noises: they keep their root note by the table, and no partial of theirs
// holds more than a small share of their energy.
TEST(SoundCatalogue, RecordingsSoundAtTheirRootNotes)
{
    for (const DrawerSound& sound : drawerSounds())
    {
        const std::string name = sound.source->name;
        if (name == "Receipt Paper" || name == "Tape Dispenser")
        {
            const auto& x = sound.source->left;
            const test::FrequencyAnalysis spectrum(x, 48000.0);
            const double peak = spectrum.peakFrequency(30.0);
            // Both sums are squared samples, one of the whole recording and one of the band around
            // its peak, so their quotient is the share of energy in that band. The band is 30 Hz
            // wide; for a peak below 35 Hz its lower edge is held at 20 Hz.
            double total = 0.0, near = 0.0;
            for (std::size_t n = 0; n < x.size(); ++n)
                total += static_cast<double>(x[n]) * static_cast<double>(x[n]);
            // The energy within 15 Hz of the strongest peak, from its level and the band's width.
            const auto band = test::bandLimited(x, 48000.0, std::max(20.0, peak - 15.0), peak + 15.0);
            for (const double v : band)
                near += v * v;
            EXPECT_LT(near / total, 0.03) << name << " has a tone at " << peak << " Hz";
            // The noises have no pitch to compare, so they skip the root note check below.
            continue;
        }
        const double hz = test::FrequencyAnalysis(sound.source->left, 48000.0).peakFrequency(30.0);
        // Equal temperament with note 69 at 440 Hz: note 48 gives 440 * 2^(-21/12), about 130.8
        // Hz.
        const double root = 440.0 * std::exp2((sound.rootNote - 69) / 12.0);
        // Taking away the nearest whole number of octaves leaves the distance to the pitch class.
        // A peak at 2.01 times the root is 1208.6 cents up and leaves 8.6, which passes. A peak at
        // three times the root is 1902 cents up and leaves -498, which fails.
        const double cents = 1200.0 * std::log2(hz / root);
        EXPECT_NEAR(cents - 1200.0 * std::round(cents / 1200.0), 0.0, 25.0)
            << sound.source->name << " peaks at " << hz;
    }
}

// The recordings must not be the synthesised fallbacks in another form: their spectral
// envelopes (the strongest component of each third-octave band) differ by more than 6 dB on
// average.
TEST(SoundCatalogue, RecordingsSoundUnlikeTheSynthesisedObjects)
{
    // Gives the strongest level in each third-octave band of the first half second, or of the
    // whole signal if it is shorter. The band edges depend on constants alone, from 100 Hz up to a
    // last band starting near 10,159 Hz, so any two results have 21 entries and can be compared
    // index by index.
    auto bands = [](const std::vector<float>& signal)
    {
        std::vector<float> head(signal.begin(),
                                signal.begin() + std::min<std::ptrdiff_t>(24000, std::ssize(signal)));
        const test::FrequencyAnalysis spectrum(head, 48000.0);
        std::vector<double> levels;
        for (double low = 100.0; low < 12000.0; low *= std::exp2(1.0 / 3.0))
            levels.push_back(spectrum.largestLevelDb(low, low * std::exp2(1.0 / 3.0)));
        return levels;
    };
    const auto drawer = drawerSounds();
    for (int k = 0; k < 9; ++k)
    {
        const auto recorded = bands(drawer[static_cast<std::size_t>(k)].source->left);
        const auto synthesised = bands(factorySource(k)->left);
        // Subtracting each envelope's own mean removes loudness from the comparison. A copy at
        // half the amplitude is about 6 dB lower in each band and in the mean, so its difference
        // stays near 0 and it would still be caught as the same sound.
        double recordedMean = 0.0, synthesisedMean = 0.0;
        for (std::size_t b = 0; b < recorded.size(); ++b)
        {
            recordedMean += recorded[b] / static_cast<double>(recorded.size());
            synthesisedMean += synthesised[b] / static_cast<double>(recorded.size());
        }
        double difference = 0.0;
        for (std::size_t b = 0; b < recorded.size(); ++b)
            difference += std::abs((recorded[b] - recordedMean) - (synthesised[b] - synthesisedMean));
        EXPECT_GT(difference / static_cast<double>(recorded.size()), 6.0)
            << factoryNames[static_cast<std::size_t>(k)];
    }
}

// WAV images made here, to feed the catalogue functions broken recordings.
std::string wavImage(double rate, int channels, int frames, int bits = 16)
{
    // The inner block destroys the writer before the bytes are read. JUCE's WAV writer completes
    // the header when it is destroyed, and the memory stream it owns then trims the block to the
    // length written. Reading the block earlier would give an unfinished image.
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            new juce::MemoryOutputStream(block, false), rate, static_cast<unsigned>(channels), bits, {}, 0));
        // The buffer has at least one sample even for zero frames, while the write below still
        // uses the requested count. Channel c has amplitude 0.1 * (c + 1), so a test can tell from
        // the level which channel it got.
        juce::AudioBuffer<float> buffer(channels, std::max(frames, 1));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i,
                                 0.1f * static_cast<float>(c + 1) * std::sin(0.05f * static_cast<float>(i)));
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    }
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// A catalogue served from a table, so each drawer slot can hold a different broken recording.
std::map<std::string, std::string>& fakeResources()
{
    // The lookup function has no parameter for a table, so the table lives here for the whole
    // process. A test that uses it has to clear it first, or entries from an earlier run would
    // still be found.
    static std::map<std::string, std::string> resources;
    return resources;
}

const char* fakeCatalogue(const char* identifier, int& size)
{
    // Keeps the real catalogue's contract: a null or unknown identifier gives a null pointer and
    // size 0.
    size = 0;
    if (identifier == nullptr)
        return nullptr;
    const auto found = fakeResources().find(identifier);
    if (found == fakeResources().end())
        return nullptr;
    size = static_cast<int>(found->second.size());
    // The pointer leads into the table's own string, so it holds only until that entry is changed
    // or the table is cleared.
    return found->second.data();
}

// One drawer slot's input and what must come of it. The stereo field is not looked at when the
// fallback object is expected.
struct DrawerCase
{
    std::string wav;  // the recording in the slot ("" leaves it out)
    const char* note; // the manifest's "originalNote" as JSON text, or null to leave it out
    bool synthesised; // expect the fallback object
    int rootNote;
    bool stereo;
};

TEST(SoundCatalogue, UnusableRecordingsFallBackToTheSynthesisedObjectAtNote48)
{
    // A recording and its note fail separately. An unusable recording brings the synthesised
    // object and note 48, even though its manifest note of 60 is valid. A usable recording with a
    // bad note is kept, and just its root note becomes 48.
    const std::string good = wavImage(48000.0, 1, 2000);
    const DrawerCase cases[9] = {
        {wavImage(44100.0, 1, 2000), "60", true, 48, false}, // wrong rate: the manifest's note is ignored
        {wavImage(48000.0, 1, 1), "60", true, 48, false},    // a single frame
        {"RIFF not really a wave file", "60", true, 48, false},
        {"", "60", true, 48, false},                          // missing
        {wavImage(48000.0, 3, 2000), "60", false, 60, false}, // three channels: mono from the first
        {wavImage(48000.0, 2, 2000), "127", false, 127, true},
        {good, "43.5", false, 48, false},   // not an integer
        {good, "\"43\"", false, 48, false}, // a string
        {good, "128", false, 48, false},    // out of range
    };
    // The manifest is put together as text, because some notes must be of the wrong JSON type.
    // Entry k belongs to slot k, so slot 5 reads {"name": "x", "originalNote": 127}.
    std::string manifest = "{\"assets\": [";
    fakeResources().clear();
    for (int k = 0; k < 9; ++k)
    {
        const DrawerCase& c = cases[k];
        // An empty recording gets no entry at all, so the lookup reports it missing instead of
        // returning a pointer to nothing.
        if (!c.wav.empty())
            fakeResources()["object" + std::to_string(k) + "_wav"] = c.wav;
        manifest += std::string(k > 0 ? ", " : "") + "{\"name\": \"x\"" +
                    (c.note ? ", \"originalNote\": " : "") + (c.note ? c.note : "") + "}";
    }
    fakeResources()["content_json"] = manifest + "]}";

    const auto drawer = drawerSounds(fakeCatalogue);
    for (std::size_t k = 0; k < 9; ++k)
    {
        const DrawerCase& c = cases[k];
        const Source& s = *drawer[k].source;
        EXPECT_EQ(drawer[k].rootNote, c.rootNote) << k;
        EXPECT_EQ(s.name, factoryNames[k]);
        if (c.synthesised)
        {
            // The object index tells the two kinds apart: the slot number for a synthesised
            // object, -1 for a decoded recording.
            EXPECT_EQ(s.objectIndex, static_cast<int>(k));
            EXPECT_EQ(s.left, factorySource(static_cast<int>(k))->left);
            continue;
        }
        EXPECT_EQ(s.objectIndex, -1);
        EXPECT_EQ(s.frames(), 2000u);
        EXPECT_EQ(s.mono(), !c.stereo) << k;
        // Sample 20 of the image is 0.1 * sin(0.05 * 20). The tolerance of 0.0001 covers a few
        // 16-bit steps of about 0.00003 each. A mixdown of the three-channel image would give
        // twice this value and fail.
        EXPECT_NEAR(s.left[20], 0.1f * std::sin(1.0f), 1e-4f) << "the first channel";
        if (c.stereo)
        {
            EXPECT_NEAR(s.right[20], 0.2f * std::sin(1.0f), 1e-4f);
        }
    }
    // The table has no cue entries, so these lookups all miss. Cues have no synthesised object to
    // fall back on.
    const auto cues = cueSounds(fakeCatalogue);
    for (const auto& cue : cues)
        EXPECT_EQ(cue, nullptr) << "a missing cue sound stays empty";
}

TEST(SoundCatalogue, ManifestRootNotesMustBeIntegersFrom0To127)
{
    // A manifest text, the entry asked for, and the note expected, where 48 stands for every
    // refusal.
    struct Case
    {
        const char* json;
        int index;
        int expected;
    };
    // The type has to be checked before the range: JUCE's own conversion to int would turn "43"
    // into 43, true into 1 and null into 0, all of which lie in range. The large number does not
    // fit 32 bits and must be refused, not wrapped. Indices 1 and -1 lie outside the single entry,
    // and the last texts have no array of assets to look in.
    for (const Case c :
         {Case{R"({"assets":[{"originalNote":43}]})", 0, 43},
          Case{R"({"assets":[{"originalNote":0}]})", 0, 0},
          Case{R"({"assets":[{"originalNote":127}]})", 0, 127},
          Case{R"({"assets":[{"originalNote":-1}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":128}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":9999999999}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":43.5}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":"43"}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":true}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":null}]})", 0, 48}, Case{R"({"assets":[{}]})", 0, 48},
          Case{R"({"assets":[{"originalNote":43}]})", 1, 48},
          Case{R"({"assets":[{"originalNote":43}]})", -1, 48}, Case{R"({"assets":{}})", 0, 48},
          Case{R"([1,2,3])", 0, 48}, Case{"not json", 0, 48}})
        EXPECT_EQ(originalNote(juce::JSON::parse(c.json), c.index), c.expected) << c.json;
}

TEST(SoundCatalogue, DecodingRefusesWhatIsNotAUsableWav)
{
    // A null pointer is refused even with a positive length, and below a valid pointer is refused
    // with length 0.
    EXPECT_EQ(decodedSound(nullptr, 100, "x"), nullptr);
    const std::string good = wavImage(48000.0, 1, 500);
    EXPECT_EQ(decodedSound(good.data(), 0, "x"), nullptr);
    // Twenty bytes hold the 12-byte RIFF header and the 8-byte header of the next chunk, so the
    // format fields are cut off.
    EXPECT_EQ(decodedSound(good.data(), 20, "x"), nullptr) << "a cut-off header";
    const auto whole = decodedSound(good.data(), static_cast<int>(good.size()), "Ruler");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->name, "Ruler");
    EXPECT_EQ(whole->frames(), 500u);
    // Two frames are the shortest recording accepted; the fallback test above shows a single frame
    // refused.
    const std::string twoFrames = wavImage(48000.0, 1, 2);
    EXPECT_NE(decodedSound(twoFrames.data(), static_cast<int>(twoFrames.size()), "x"), nullptr);
}
} // namespace
} // namespace pomwick
