// A person plays the application, start to finish: `scripts/run` starts it under the test's own
// virtual display with a temporary home, against a JACK dummy server the test starts (a paced audio
// device), and the test uses it through real X pointer and key events (xdotool) while it captures
// the application's output (jack_capture). Each step is checked by the window's pixels or by the
// captured audio. The pictures of the steps are kept in the build folder (POMWICK_TEST_ROOT/e2e).
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include <unistd.h>

// Last: the X headers define macros that would clash with the headers above.
#include "pomwick_test/WindowPicture.h"

namespace
{
using namespace std::chrono_literals;

constexpr int editorWidth = 1180;
constexpr int editorHeight = 718;
constexpr double captureRate = 48000.0;

void pause(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

int shell(const juce::String& command)
{
    return std::system(command.toRawUTF8());
}

juce::File stepFolder()
{
    const char* root = std::getenv("POMWICK_TEST_ROOT");
    auto folder = juce::File(root != nullptr ? root : "/tmp").getChildFile("e2e");
    folder.createDirectory();
    return folder;
}

// A mono mix of a captured or rendered WAV file.
std::vector<float> readMono(const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    const auto frames = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), frames);
    reader->read(&buffer, 0, frames, 0, true, true);
    std::vector<float> mono(static_cast<std::size_t>(frames), 0.0f);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
            mono[static_cast<std::size_t>(i)] +=
                buffer.getSample(c, i) / static_cast<float>(buffer.getNumChannels());
    return mono;
}

// RMS level of each 10 ms window.
std::vector<double> envelope(const std::vector<float>& signal, double rate)
{
    const auto window = static_cast<std::size_t>(rate / 100.0);
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= signal.size(); at += window)
    {
        double sum = 0.0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(signal[i]) * static_cast<double>(signal[i]);
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return levels;
}

double largest(const std::vector<double>& levels)
{
    double most = 0.0;
    for (const auto level : levels)
        most = std::max(most, level);
    return most;
}

// The run of windows from the first at `level` or above to the last.
std::pair<std::size_t, std::size_t> soundingSpan(const std::vector<double>& levels, double level)
{
    std::size_t first = levels.size(), last = 0;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] >= level)
        {
            first = std::min(first, i);
            last = i;
        }
    return {first, last};
}

// One run of the application against a JACK dummy server, with the window found and focused.
class PlayedApplication
{
public:
    PlayedApplication()
    {
        server = "pomwick-e2e-" + juce::String(static_cast<int>(getpid()));
        setenv("JACK_DEFAULT_SERVER", server.toRawUTF8(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        setenv("POMWICK_JOBS", "2", 1);
        jackPidFile = folder.getChildFile("jackd.pid");
        jack.start(
            juce::StringArray{"bash", "-c",
                              "jackd --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1 & echo $! >" +
                                  jackPidFile.getFullPathName().quoted() + "; wait"},
            0);
        for (int i = 0; i < 100 && !jackRunning; ++i)
        {
            jackRunning = shell("jack_lsp >/dev/null 2>&1") == 0;
            if (!jackRunning)
                pause(100ms);
        }
    }

    ~PlayedApplication()
    {
        if (app.isRunning())
            app.kill();
        if (jackPidFile.existsAsFile())
            shell("kill " + jackPidFile.loadFileAsString().trim() + " 2>/dev/null");
        jack.waitForProcessToFinish(10000);
    }

    bool start(int quitAfterMs)
    {
        if (!jackRunning)
            return false;
        if (!app.start(juce::StringArray{POMWICK_SOURCE_ROOT "/scripts/run", "--quit-after-ms",
                                         juce::String(quitAfterMs)},
                       0))
            return false;
        juce::ChildProcess search;
        if (!search.start(juce::StringArray{"timeout", "120", "xdotool", "search", "--sync", "--onlyvisible",
                                            "--name", "^Pomwick Tumblet$"}) ||
            !search.waitForProcessToFinish(125000))
            return false;
        window = static_cast<Window>(search.readAllProcessOutput()
                                         .trim()
                                         .upToFirstOccurrenceOf("\n", false, false)
                                         .getLargeIntValue());
        if (window == 0)
            return false;
        shell("xdotool windowfocus --sync " + juce::String(static_cast<juce::int64>(window)));
        return true;
    }

    // The window's picture, kept under `name` in the build folder.
    juce::Image shot(const juce::String& name)
    {
        auto image = pomwick::test::grabWindow(display, window);
        if (image.isValid())
        {
            pomwick::test::savePicture(image, stepFolder().getChildFile(name + ".png"));
            const int border = (image.getWidth() - editorWidth) / 2;
            origin = {border, image.getHeight() - border - editorHeight};
        }
        return image;
    }

    juce::Rectangle<int> at(juce::Rectangle<int> editorArea) const { return editorArea + origin; }

    void xdotool(const juce::String& arguments) { shell("xdotool " + arguments); }

    juce::String windowId() const { return juce::String(static_cast<juce::int64>(window)); }

    // A drag with the first button through the given editor points, as real pointer events.
    void drag(const std::vector<juce::Point<int>>& points)
    {
        const auto move = [&](juce::Point<int> p)
        {
            const auto q = p + origin;
            xdotool("mousemove --window " + windowId() + " " + juce::String(q.x) + " " + juce::String(q.y));
        };
        move(points.front());
        xdotool("mousedown 1");
        for (const auto& p : points)
        {
            move(p);
            pause(30ms);
        }
        xdotool("mouseup 1");
    }

    // A click with the first button at an editor point (negative y is the window's title bar).
    void click(juce::Point<int> point)
    {
        const auto q = point + origin;
        xdotool("mousemove --window " + windowId() + " " + juce::String(q.x) + " " + juce::String(q.y) +
                " click 1");
    }

    // Starts capturing the application's output for `seconds` into `file`.
    void startCapture(const juce::File& file, double seconds)
    {
        file.deleteFile();
        capture.start(juce::StringArray{"jack_capture", "--no-stdin", "-dc", "-d", juce::String(seconds),
                                        "--port", "JUCEJack:out_*", "-f", "wav", file.getFullPathName()},
                      0);
        // jack_capture connects before it writes the file's header.
        for (int i = 0; i < 50 && !file.existsAsFile(); ++i)
            pause(50ms);
        pause(200ms);
    }

    bool finishCapture() { return capture.waitForProcessToFinish(30000) && capture.getExitCode() == 0; }

    bool quit() { return app.waitForProcessToFinish(60000) && app.getExitCode() == 0; }

    juce::File folder = stepFolder();
    Display* display = XOpenDisplay(nullptr);

private:
    juce::String server;
    juce::File jackPidFile;
    juce::ChildProcess jack, app, capture;
    bool jackRunning = false;
    Window window = 0;
    juce::Point<int> origin;
};

int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            n += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                             std::abs(p.getBlue() - q.getBlue()) >
                         60
                     ? 1
                     : 0;
        }
    return n;
}

TEST(EndToEnd, APersonPlaysTheApplication)
{
    using pomwick::test::countPixels;
    using pomwick::test::nearColour;
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(120000)) << "the JACK server did not start or the window never appeared";

    // First look: the editor in the window, the slate with its chalk, the header's ink, the keyboard.
    pause(2500ms);
    const auto first = run.shot("1-first-look");
    ASSERT_GE(first.getWidth(), editorWidth);
    ASSERT_GE(first.getHeight(), editorHeight);
    EXPECT_LE(first.getWidth() - editorWidth, 8) << "the window is wider than the editor and its frame";
    const auto slate = run.at({1056, 168, 58, 40});
    EXPECT_GT(countPixels(first, slate, [](juce::Colour c) { return nearColour(c, 0xff2f5a4e, 28); }),
              slate.getWidth() * slate.getHeight() / 2);
    EXPECT_GT(countPixels(first, run.at({36, 18, 360, 60}),
                          [](juce::Colour c) { return nearColour(c, 0xff334348, 40); }),
              300)
        << "the title's ink";
    EXPECT_GT(countPixels(first, run.at({350, 20, 40, 50}),
                          [](juce::Colour c)
                          { return c.getRed() > 170 && c.getGreen() < 90 && c.getBlue() < 90; }),
              20)
        << "the red \"!\" after the title";
    const auto board = run.at({110, 385, 960, 180});
    EXPECT_GT(countPixels(first, board,
                          [](juce::Colour c)
                          { return c.getGreen() > c.getRed() + 10 && c.getBrightness() < 0.5f; }),
              board.getWidth() * board.getHeight() / 2)
        << "the chalkboard";
    const auto keys = run.at({0, 660, 1180, 50});
    EXPECT_GT(countPixels(first, keys, [](juce::Colour c) { return nearColour(c, 0xffe8e7df, 12); }), 25000);
    EXPECT_GT(countPixels(first, keys, [](juce::Colour c) { return nearColour(c, 0xff62766a, 20); }), 5000);

    // The first key, before any click, plays: the window hands the keyboard focus to the editor.
    const auto firstKey = run.folder.getChildFile("first-key.wav");
    run.startCapture(firstKey, 1.5);
    run.xdotool("keydown a");
    pause(500ms);
    run.xdotool("keyup a");
    ASSERT_TRUE(run.finishCapture());
    double firstRate = captureRate;
    EXPECT_GT(largest(envelope(readMono(firstKey, firstRate), firstRate)), 0.003)
        << "the first key before any click is silent";
    pause(1000ms);

    // Draw: a drag across the board leaves bright chalk on it and wakes the undo chip.
    const auto undoChip = run.at({960, 32, 32, 30});
    std::vector<juce::Point<int>> stroke;
    for (int i = 0; i <= 24; ++i)
        stroke.push_back({200 + i * 25, 470 + static_cast<int>(50.0 * std::sin(i * 0.5))});
    run.drag(stroke);
    pause(700ms);
    const auto drawn = run.shot("2-drawn");
    const int drawnChange = changedPixels(first, drawn, board);
    EXPECT_GT(drawnChange, 1500) << "the drag left no strokes on the board";
    EXPECT_GT(countPixels(drawn, board, [](juce::Colour c) { return c.getBrightness() > 0.75f; }),
              countPixels(first, board, [](juce::Colour c) { return c.getBrightness() > 0.75f; }) + 500)
        << "the strokes are not chalk-bright";
    EXPECT_GT(changedPixels(first, drawn, undoChip), 20) << "the undo chip did not wake";

    run.xdotool("key --clearmodifiers ctrl+z");
    pause(700ms);
    const auto undone = run.shot("3-undone");
    EXPECT_LT(changedPixels(first, undone, board), drawnChange / 4) << "Ctrl+Z did not remove the strokes";
    run.xdotool("key --clearmodifiers ctrl+shift+z");
    pause(700ms);
    const auto redone = run.shot("4-redone");
    EXPECT_LT(changedPixels(drawn, redone, board), drawnChange / 4) << "Ctrl+Shift+Z did not bring them back";

    // Keys: holding A sounds note 48 as the sound says (the same sound rendered without a window is
    // the reference), and after the release the sound decays.
    const auto held = run.folder.getChildFile("held-a.wav");
    run.startCapture(held, 4.0);
    run.xdotool("keydown a");
    pause(1500ms);
    const auto holding = run.shot("5-holding-a");
    run.xdotool("keyup a");
    pause(500ms);
    const auto released = run.shot("6-released");
    ASSERT_TRUE(run.finishCapture());

    const auto reference = run.folder.getChildFile("reference-48.wav");
    ASSERT_EQ(shell(juce::String(POMWICK_RENDER) + " --note 48:0:1.5 --seconds 1.6 --rate 48000 --out " +
                    reference.getFullPathName().quoted() + " >/dev/null"),
              0);
    double rate = captureRate, referenceRate = captureRate;
    const auto captured = readMono(held, rate);
    const auto expected = readMono(reference, referenceRate);
    ASSERT_FALSE(captured.empty());
    ASSERT_FALSE(expected.empty());
    const auto levels = envelope(captured, rate);
    const double loudest = largest(levels);
    EXPECT_GT(loudest, 0.003) << "holding A is silent";
    const auto [onset, end] = soundingSpan(levels, loudest * 0.1);
    ASSERT_LT(onset, levels.size());
    // The note's body from 0.1 s to 1.0 s after its start.
    const auto from = (onset + 10) * static_cast<std::size_t>(rate / 100.0);
    const auto to = std::min(captured.size(), (onset + 100) * static_cast<std::size_t>(rate / 100.0));
    ASSERT_LT(from, to);
    const std::vector<float> body(captured.begin() + static_cast<long>(from),
                                  captured.begin() + static_cast<long>(to));
    const std::vector<float> referenceBody(expected.begin() + static_cast<long>(0.1 * referenceRate),
                                           expected.begin() + static_cast<long>(1.0 * referenceRate));
    const double pitch = pomwick::test::FrequencyAnalysis(body, rate).peakFrequency(40.0, 4000.0);
    const double referencePitch =
        pomwick::test::FrequencyAnalysis(referenceBody, referenceRate).peakFrequency(40.0, 4000.0);
    EXPECT_NEAR(pitch / referencePitch, 1.0, 0.02)
        << "played " << pitch << " Hz, the sound's note 48 is " << referencePitch;
    // Dropouts inside the held note (runs of zeros, steps beyond the sound's own largest) are
    // reported, not failed: on a busy shared machine the non-realtime JACK dummy server misses a
    // period now and then (a 512-sample run of zeros). tests/support/measure-load keeps a longer
    // capture for that check.
    const auto largestStep = [](const std::vector<float>& signal)
    {
        float most = 0.0f;
        for (std::size_t i = 1; i < signal.size(); ++i)
            most = std::max(most, std::abs(signal[i] - signal[i - 1]));
        return most;
    };
    std::size_t zeroRun = 0, longestZeroRun = 0;
    for (const auto sample : body)
    {
        zeroRun = sample == 0.0f ? zeroRun + 1 : 0;
        longestZeroRun = std::max(longestZeroRun, zeroRun);
    }
    std::cout << "held note: longest run of zeros " << longestZeroRun << " samples, largest step "
              << largestStep(body) << " (the sound's own: " << largestStep(referenceBody) << ")\n";
    // The last 0.4 s of the capture (over a second after the release) is far quieter than the note.
    const auto tail = std::vector<double>(levels.end() - 40, levels.end());
    EXPECT_LT(largest(tail), loudest * 0.1) << "the note did not decay after the release";
    EXPECT_GT(changedPixels(released, holding, board), 50)
        << "the board did not change between holding and release";

    // A, S, D then Space: the chord stops at once.
    const auto chord = run.folder.getChildFile("chord-space.wav");
    run.startCapture(chord, 2.5);
    run.xdotool("keydown a keydown s keydown d");
    pause(1000ms);
    run.xdotool("key space");
    pause(300ms);
    run.xdotool("keyup a keyup s keyup d");
    ASSERT_TRUE(run.finishCapture());
    const auto chordSignal = readMono(chord, rate);
    const auto chordLevels = envelope(chordSignal, rate);
    const double chordLoudest = largest(chordLevels);
    EXPECT_GT(chordLoudest, 0.003) << "the chord is silent";
    const auto [chordOnset, chordEnd] = soundingSpan(chordLevels, chordLoudest * 0.01);
    ASSERT_LT(chordOnset, chordLevels.size());
    // Space goes 1 s after the keys and the keys are let go 0.3 s after it: the chord sounds in the
    // 0.1 s before Space, and from 0.15 s after it (the keys still held) it is silent.
    const auto span = [&](std::size_t windowFrom, std::size_t windowTo)
    {
        return largest(std::vector<double>(
            chordLevels.begin() + static_cast<long>(std::min(windowFrom, chordLevels.size())),
            chordLevels.begin() + static_cast<long>(std::min(windowTo, chordLevels.size()))));
    };
    const double beforeSpace = span(chordOnset + 85, chordOnset + 98);
    const double afterSpace = span(chordOnset + 115, chordOnset + 128);
    EXPECT_GT(beforeSpace, chordLoudest * 0.02) << "the chord did not sound while held";
    EXPECT_LT(afterSpace, chordLoudest * 0.002) << "Space did not silence the held chord";

    std::cout << "held A: loudest " << loudest << ", " << pitch << " Hz (sound's note 48: " << referencePitch
              << " Hz); chord: loudest " << chordLoudest << ", before Space " << beforeSpace << ", after "
              << afterSpace << "\n";

    // The window's close button quits the application, which saves its settings.
    run.click({editorWidth - 17, -14});
    EXPECT_TRUE(run.quit()) << "the application did not quit cleanly";

    // Persistence: the settings file holds the sound, and a second start
    // shows the strokes drawn above.
    const juce::File config(home.config().string());
    const auto session = config.getChildFile("Pomwick Tumblet.settings").loadFileAsString();
    EXPECT_TRUE(session.contains("\"filterState\"")) << "the sound's state was not saved";
    ASSERT_TRUE(run.start(120000)) << "the second start showed no window";
    pause(2500ms);
    const auto again = run.shot("7-started-again");
    EXPECT_LT(changedPixels(redone, again, board), drawnChange / 4) << "the drawn strokes did not come back";
    EXPECT_GT(changedPixels(first, again, board), drawnChange / 2) << "the drawn strokes did not come back";
    run.click({editorWidth - 17, -14});
    EXPECT_TRUE(run.quit()) << "the application did not quit cleanly the second time";
}
} // namespace
