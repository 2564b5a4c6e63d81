// The standalone application's holder opens the audio devices only when asked (after the window's
// first frame) or a moment after start when no one asks, then plays the processor through them in
// blocks no longer than the device's buffer; the stored device choice is read then, and written back
// at the end only when the devices were opened. A device type of the test's own stands in for JACK
// and ALSA.
#include "pomwick/app/StandaloneHolder.h"

#include "../../ovk/trevane/MessagePump.h"
#include "../core/TreeHost.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr auto testDeviceName = "Test output";

// Plays whatever block it is asked for, when the test says.
class TestDevice final : public juce::AudioIODevice
{
public:
    // `opened` is a counter kept by the fixture, so the number of openings can still be read after
    // the device itself has been deleted.
    explicit TestDevice(int& opened) : juce::AudioIODevice(testDeviceName, "Test"), opens(opened) {}
    juce::StringArray getOutputChannelNames() override { return {"left", "right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {128, 256, 512}; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double, int size) override
    {
        ++opens;
        // A size of zero or less counts as no preference and gives 512.
        buffer = size > 0 ? size : 512;
        active = outputs;
        // Clears bits 2 to 31, since the device has only a left and a right output: a request with
        // bits 0 to 3 set leaves 0 and 1 active.
        active.setRange(2, 30, false);
        isOpenNow = true;
        return {};
    }
    void close() override { isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start(juce::AudioIODeviceCallback* c) override
    {
        // The callback is prepared before it is stored, so play() cannot reach one that has not
        // yet been told the rate and buffer size.
        c->audioDeviceAboutToStart(this);
        callback = c;
    }
    void stop() override
    {
        // The pointer is cleared before the callback is told, which makes a second stop() do
        // nothing and leaves play() without a target.
        if (auto* c = std::exchange(callback, nullptr))
            c->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return buffer; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One callback of `samples` frames; the output it was given back.
    std::vector<float> play(int samples)
    {
        // LengthProcessor never writes a negative value, so samples that no callback filled stand
        // out; on a stopped device the whole result stays at -1.
        std::vector<float> left(static_cast<size_t>(samples), -1.0f), right(left);
        float* outs[] = {left.data(), right.data()};
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext(nullptr, 0, outs, 2, samples, {});
        return left;
    }

    juce::AudioIODeviceCallback* callback = nullptr;

private:
    int& opens;
    int buffer = 512;
    juce::BigInteger active;
    bool isOpenNow = false;
};

class TestDeviceType final : public juce::AudioIODeviceType
{
public:
    // `made` refers to the fixture's own pointer. createDevice() writes the new device there, so a
    // test can drive a device it did not create itself.
    TestDeviceType(int& opened, TestDevice*& made)
        : juce::AudioIODeviceType("Test"),
          opens(opened),
          last(made)
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool input) const override
    {
        return input ? juce::StringArray() : juce::StringArray(testDeviceName);
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* d, bool input) const override
    {
        return d != nullptr && !input ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& output, const juce::String&) override
    {
        // The caller takes ownership of the raw pointer and `last` only observes it, so it may be
        // used only while that device lives. An unknown name gives null and leaves `last` as it
        // was.
        return output == testDeviceName ? (last = new TestDevice(opens)) : nullptr;
    }

private:
    int& opens;
    TestDevice*& last;
};

// Writes the block's length into each of its samples; keeps the longest block and its preparation.
class LengthProcessor final : public TreeHost
{
public:
    void prepareToPlay(double, int size) override { prepared = size; }
    void processBlock(juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        // The value filled in below lets a test read the split from the output alone: every sample
        // tells the length of the block it was played in.
        longest = std::max(longest, audio.getNumSamples());
        for (int c = 0; c < audio.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill(
                audio.getWritePointer(c), static_cast<float>(audio.getNumSamples()), audio.getNumSamples());
    }
    void getStateInformation(juce::MemoryBlock& data) override
    {
        // The state is the bare UTF-8 text with no terminating zero, so setStateInformation()
        // depends on the size it is passed to find the end.
        data.append(sound.toRawUTF8(), sound.getNumBytesAsUTF8());
    }
    void setStateInformation(const void* data, int size) override
    {
        sound = juce::String::fromUTF8(static_cast<const char*>(data), size);
    }

    juce::String sound = "default";
    int prepared = 0;
    int longest = 0;
};

// The buffer size of 256 differs from the device's default of 512, so a processor prepared with
// 256 shows that this stored setup was used.
constexpr auto storedDevice = "<DEVICESETUP deviceType=\"Test\" audioOutputDeviceName=\"Test output\" "
                              "audioDeviceRate=\"48000\" audioDeviceBufferSize=\"256\"/>";

class StandaloneHolderTest : public ::testing::Test
{
protected:
    StandaloneHolderTest()
    {
        settings.setValue("audioSetup", juce::String(storedDevice));
        // 12 is the length of the text without its terminating zero, matching what LengthProcessor
        // writes as its state.
        juce::MemoryBlock stored("stored sound", 12);
        settings.setValue("filterState", stored.toBase64Encoding());
    }

    std::unique_ptr<pomwick::app::StandaloneHolder> makeHolder(int openAnywayAfterMs)
    {
        auto made = std::make_unique<pomwick::app::StandaloneHolder>(
            settings, [] { return std::make_unique<LengthProcessor>(); }, 2, openAnywayAfterMs);
        // The type is added after construction, so the holder must not have opened its devices by
        // then; it would not yet know the type the stored setup names.
        made->devices().addAudioDeviceType(std::make_unique<TestDeviceType>(opens, device));
        return made;
    }

    static LengthProcessor& processorOf(pomwick::app::StandaloneHolder& holder)
    {
        // The cast throws if the holder has some other processor. Fetch the reference again after
        // resetProcessor(), which puts a new processor in place of the old one.
        return dynamic_cast<LengthProcessor&>(holder.processor());
    }

    // Declared first so that JUCE starts before the other members and shuts down after them. Each
    // holder is a local of its test, so it is gone before the settings and the counter it uses.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::PropertySet settings;
    int opens = 0;
    TestDevice* device = nullptr;
};

TEST_F(StandaloneHolderTest, OpensNoDeviceUntilAskedAndLeavesTheStoredChoiceAlone)
{
    // A minute is far longer than the test runs, so the opening that happens without a request
    // cannot interfere.
    auto holder = makeHolder(60000);
    EXPECT_EQ(processorOf(*holder).sound, "stored sound") << "the stored sound is the processor's at once";
    pumpMessagesFor(100);
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(holder->devicesOpen());
    EXPECT_EQ(processorOf(*holder).prepared, 0);

    // A quit before the devices opened: the choice stored is still the one the user made.
    settings.setValue("audioSetup", juce::String(storedDevice).replace("256", "128"));
    // Any write-back would happen in this destruction. The text now stored differs from the one
    // present at construction, so even writing back an early copy would be noticed.
    holder = nullptr;
    EXPECT_EQ(settings.getValue("audioSetup"), juce::String(storedDevice).replace("256", "128"));
}

TEST_F(StandaloneHolderTest, OpensTheStoredDeviceOnceAskedAndPlaysInItsBlocks)
{
    auto holder = makeHolder(60000);
    holder->openDevicesSoon();
    EXPECT_EQ(opens, 0) << "the devices open after the messages already waiting, not inside the frame";
    // Opening needs the message loop to run; the pumping ends as soon as the count rises, and five
    // seconds is only the limit for a failure.
    ASSERT_TRUE(pumpMessagesUntil([&] { return opens > 0; }, 5000));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(holder->devices().getCurrentAudioDevice(), device);
    EXPECT_EQ(device->getCurrentBufferSizeSamples(), 256) << "the stored buffer size";
    EXPECT_EQ(processorOf(*holder).prepared, 256);

    // A callback longer than the buffer reaches the processor in blocks of the buffer's size.
    const auto out = device->play(640);
    // 640 frames are cut into 256, 256 and 128. Sample 600 lies in the last block, which starts at
    // 512, so it holds 128.
    EXPECT_EQ(processorOf(*holder).longest, 256);
    EXPECT_EQ(out[0], 256.0f);
    EXPECT_EQ(out[600], 128.0f);

    holder->openDevices();
    EXPECT_EQ(opens, 1) << "asked again, the open devices stay as they are";

    // With the key removed first, whatever is found after the holder's destruction must have been
    // written by it.
    settings.removeValue("audioSetup");
    holder = nullptr;
    const auto saved = settings.getXmlValue("audioSetup");
    ASSERT_NE(saved, nullptr) << "the choice in use is stored at the end";
    EXPECT_EQ(saved->getStringAttribute("deviceType"), "Test");
}

TEST_F(StandaloneHolderTest, OpensTheDevicesAnywayWhenNoOneAsks)
{
    auto holder = makeHolder(50);
    // Requiring a count of exactly one also makes the wait fail if the device was opened twice.
    EXPECT_TRUE(pumpMessagesUntil([&] { return holder->devicesOpen() && opens == 1; }, 5000));
    EXPECT_EQ(processorOf(*holder).prepared, 256);
}

TEST_F(StandaloneHolderTest, AResetForgetsTheStoredSoundAndKeepsPlaying)
{
    auto holder = makeHolder(60000);
    holder->openDevices();
    // No messages are pumped here: openDevices() opens at once, unlike openDevicesSoon().
    ASSERT_NE(device, nullptr);
    holder->resetProcessor();
    EXPECT_EQ(processorOf(*holder).sound, "default");
    EXPECT_FALSE(settings.containsKey("filterState"));
    EXPECT_EQ(processorOf(*holder).prepared, 256) << "the new processor plays through the open device";
    EXPECT_EQ(device->play(256)[0], 256.0f);

    // The reset removed the key, so the state decoded below can only be that of the new processor.
    holder->saveProcessorState();
    juce::MemoryBlock saved;
    ASSERT_TRUE(saved.fromBase64Encoding(settings.getValue("filterState")));
    EXPECT_EQ(saved.toString(), "default");
}
} // namespace
