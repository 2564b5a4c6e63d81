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
#include <functional>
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

// How long a step may take to show on a busy machine (two cores shared with the whole suite): the
// steps poll for what they expect and only fail when it never comes.
constexpr auto patience = 30s;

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

    // Starts capturing the application's output into `file`, until `stopCapture` (at most a minute),
    // and returns once the recorder's inputs are connected to the application's outputs.
    bool startCapture(const juce::File& file)
    {
        file.deleteFile();
        capturePidFile.deleteFile();
        // The shell hands its own process to the recorder, so its id is the recorder's.
        capture.start(
            juce::StringArray{"bash", "-c",
                              "echo $$ >" + capturePidFile.getFullPathName().quoted() +
                                  "; exec jack_capture --no-stdin -dc -d 60 --port 'JUCEJack:out_*' -f wav " +
                                  file.getFullPathName().quoted()},
            0);
        return poll([]
                    { return shell("jack_lsp -c JUCEJack:out_1 2>/dev/null | grep -q jack_capture") == 0; });
    }

    // Stops the capture (the recorder finishes its file on an interrupt).
    bool stopCapture()
    {
        for (int i = 0; i < 100 && capturePidFile.loadFileAsString().trim().isEmpty(); ++i)
            pause(50ms);
        shell("kill -INT " + capturePidFile.loadFileAsString().trim() + " 2>/dev/null");
        return capture.waitForProcessToFinish(30000);
    }

    // Runs `condition` until it holds or `patience` has passed.
    static bool poll(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            pause(100ms);
        }
        return true;
    }

    // The window's picture once `condition` holds for it (or the last one taken when it never does),
    // kept under `name` in the build folder.
    juce::Image shotWhen(const juce::String& name, const std::function<bool(const juce::Image&)>& condition)
    {
        juce::Image image;
        poll(
            [&]
            {
                image = shot(name);
                return image.isValid() && condition(image);
            });
        return image;
    }

    bool quit() { return app.waitForProcessToFinish(60000) && app.getExitCode() == 0; }

    juce::File folder = stepFolder();
    Display* display = XOpenDisplay(nullptr);

private:
    juce::String server;
    juce::File jackPidFile, capturePidFile = folder.getChildFile("jack_capture.pid");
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

// A region of the window's picture that must hold at least `atLeast` pixels passing `test`.
struct PixelCheck
{
    const char* what;
    juce::Rectangle<int> area; // editor coordinates
    std::function<bool(juce::Colour)> test;
    int atLeast;
};

std::function<bool(juce::Colour)> near(juce::uint32 argb, int tolerance)
{
    return [=](juce::Colour c) { return pomwick::test::nearColour(c, argb, tolerance); };
}

// The checks of `checks` that `image` fails.
std::vector<const PixelCheck*> failing(const std::vector<PixelCheck>& checks, const juce::Image& image,
                                       const PlayedApplication& run)
{
    std::vector<const PixelCheck*> failed;
    for (const auto& check : checks)
        if (pomwick::test::countPixels(image, run.at(check.area), check.test) < check.atLeast)
            failed.push_back(&check);
    return failed;
}

void expectAll(const std::vector<PixelCheck>& checks, const juce::Image& image, const PlayedApplication& run,
               const char* picture)
{
    for (const auto* check : failing(checks, image, run))
        ADD_FAILURE() << picture << ": " << check->what << " ("
                      << pomwick::test::countPixels(image, run.at(check->area), check->test)
                      << " pixels, wanted " << check->atLeast << ")";
}

// The captured output's 10 ms levels, with the loudest of them.
struct Levels
{
    std::vector<float> signal;
    double rate = captureRate;
    std::vector<double> windows;
    double loudest = 0.0;
};

Levels levelsOf(const juce::File& file)
{
    Levels levels;
    levels.signal = readMono(file, levels.rate);
    levels.windows = envelope(levels.signal, levels.rate);
    levels.loudest = largest(levels.windows);
    return levels;
}

TEST(EndToEnd, APersonPlaysTheApplication)
{
    using pomwick::test::countPixels;
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";

    // First look: the editor in the window, the slate with its chalk, the header's ink, the keyboard.
    const auto board = juce::Rectangle<int>{110, 385, 960, 180};
    const std::vector<PixelCheck> firstLook{
        {"the slate's chalkboard green", {1056, 168, 58, 40}, near(0xff2f5a4e, 28), 58 * 40 / 2},
        {"the title's ink", {36, 18, 360, 60}, near(0xff334348, 40), 300},
        {"the red \"!\" after the title",
         {350, 20, 40, 50},
         [](juce::Colour c) { return c.getRed() > 170 && c.getGreen() < 90 && c.getBlue() < 90; },
         20},
        {"the chalkboard", board,
         [](juce::Colour c) { return c.getGreen() > c.getRed() + 10 && c.getBrightness() < 0.5f; },
         960 * 180 / 2},
        {"the keyboard row's white keys", {0, 660, 1180, 50}, near(0xffe8e7df, 12), 25000},
        {"the keyboard row's strip", {0, 660, 1180, 50}, near(0xff62766a, 20), 5000},
    };
    // The first frames may come before the layout settles: the first look is a picture whose board
    // no longer changes from one picture to the next.
    juce::Image previous;
    const auto first =
        run.shotWhen("1-first-look",
                     [&](const juce::Image& image)
                     {
                         const bool settled =
                             previous.isValid() && changedPixels(previous, image, run.at(board)) < 30;
                         previous = image.createCopy();
                         return settled && failing(firstLook, image, run).empty();
                     });
    ASSERT_GE(first.getWidth(), editorWidth);
    ASSERT_GE(first.getHeight(), editorHeight);
    EXPECT_LE(first.getWidth() - editorWidth, 8) << "the window is wider than the editor and its frame";
    expectAll(firstLook, first, run, "first look");

    // The first key, before any click, plays note 48 as the sound says (the same sound rendered
    // without a window is the reference): the window hands the keyboard focus to the editor. (The
    // pitch is taken before anything is drawn: the strokes perform the held note.)
    const auto firstKey = run.folder.getChildFile("first-key.wav");
    ASSERT_TRUE(run.startCapture(firstKey)) << "the recorder never connected to the application";
    run.xdotool("keydown a");
    pause(1500ms);
    run.xdotool("keyup a");
    pause(300ms);
    ASSERT_TRUE(run.stopCapture());
    const auto reference = run.folder.getChildFile("reference-48.wav");
    ASSERT_EQ(shell(juce::String(POMWICK_RENDER) + " --note 48:0:1.5 --seconds 1.6 --rate 48000 --out " +
                    reference.getFullPathName().quoted() + " >/dev/null"),
              0);
    const auto firstNote = levelsOf(firstKey);
    double referenceRate = captureRate;
    const auto expected = readMono(reference, referenceRate);
    ASSERT_FALSE(expected.empty());
    ASSERT_GT(firstNote.loudest, 0.003) << "the first key before any click is silent";
    const auto noteBody = [](const Levels& note)
    {
        // From 0.1 s to 1.0 s after the note's start (it is held for 1.5 s).
        const auto [onset, end] = soundingSpan(note.windows, note.loudest * 0.1);
        const auto windowLength = static_cast<std::size_t>(note.rate / 100.0);
        const auto from = std::min(note.signal.size(), (onset + 10) * windowLength);
        const auto to = std::min(note.signal.size(), (onset + 100) * windowLength);
        return std::vector<float>(note.signal.begin() + static_cast<long>(from),
                                  note.signal.begin() + static_cast<long>(to));
    };
    const auto firstBody = noteBody(firstNote);
    ASSERT_GT(firstBody.size(), 4800u) << "the first key's note is cut short";
    const std::vector<float> referenceBody(expected.begin() + static_cast<long>(0.1 * referenceRate),
                                           expected.begin() + static_cast<long>(1.0 * referenceRate));
    const double pitch =
        pomwick::test::FrequencyAnalysis(firstBody, firstNote.rate).peakFrequency(40.0, 4000.0);
    const double referencePitch =
        pomwick::test::FrequencyAnalysis(referenceBody, referenceRate).peakFrequency(40.0, 4000.0);
    EXPECT_NEAR(pitch / referencePitch, 1.0, 0.02)
        << "played " << pitch << " Hz, the sound's note 48 is " << referencePitch;

    // Draw: a drag across the board leaves bright chalk on it and wakes the undo chip.
    const auto undoChip = run.at({960, 32, 32, 30});
    std::vector<juce::Point<int>> stroke;
    for (int i = 0; i <= 24; ++i)
        stroke.push_back({200 + i * 25, 470 + static_cast<int>(50.0 * std::sin(i * 0.5))});
    const auto brightChalk = [&](const juce::Image& image)
    { return countPixels(image, run.at(board), [](juce::Colour c) { return c.getBrightness() > 0.75f; }); };
    run.drag(stroke);
    const auto drawn = run.shotWhen("2-drawn",
                                    [&](const juce::Image& image)
                                    {
                                        return changedPixels(first, image, run.at(board)) > 1500 &&
                                               brightChalk(image) > brightChalk(first) + 500 &&
                                               changedPixels(first, image, undoChip) > 20;
                                    });
    const int drawnChange = changedPixels(first, drawn, run.at(board));
    EXPECT_GT(drawnChange, 1500) << "the drag left no strokes on the board";
    EXPECT_GT(brightChalk(drawn), brightChalk(first) + 500) << "the strokes are not chalk-bright";
    EXPECT_GT(changedPixels(first, drawn, undoChip), 20) << "the undo chip did not wake";

    run.xdotool("key --clearmodifiers ctrl+z");
    const auto undone =
        run.shotWhen("3-undone", [&](const juce::Image& image)
                     { return changedPixels(first, image, run.at(board)) < drawnChange / 4; });
    EXPECT_LT(changedPixels(first, undone, run.at(board)), drawnChange / 4)
        << "Ctrl+Z did not remove the strokes";
    run.xdotool("key --clearmodifiers ctrl+shift+z");
    const auto redone =
        run.shotWhen("4-redone", [&](const juce::Image& image)
                     { return changedPixels(drawn, image, run.at(board)) < drawnChange / 4; });
    EXPECT_LT(changedPixels(drawn, redone, run.at(board)), drawnChange / 4)
        << "Ctrl+Shift+Z did not bring them back";

    // Keys: holding A sounds note 48 as the sound says (the same sound rendered without a window is
    // the reference); the board shows the performed point while it is held, and loses it after.
    const auto held = run.folder.getChildFile("held-a.wav");
    ASSERT_TRUE(run.startCapture(held)) << "the recorder never connected to the application";
    run.xdotool("keydown a");
    const auto holding = run.shotWhen("5-holding-a", [&](const juce::Image& image)
                                      { return changedPixels(redone, image, run.at(board)) > 50; });
    EXPECT_GT(changedPixels(redone, holding, run.at(board)), 50) << "the board did not show the held note";
    pause(1500ms);
    run.xdotool("keyup a");
    const auto released = run.shotWhen("6-released", [&](const juce::Image& image)
                                       { return changedPixels(redone, image, run.at(board)) < 50; });
    EXPECT_LT(changedPixels(redone, released, run.at(board)), 50)
        << "the board still shows the performed point after the release";
    pause(1500ms);
    ASSERT_TRUE(run.stopCapture());

    const auto note = levelsOf(held);
    EXPECT_GT(note.loudest, 0.003) << "holding A is silent";
    const auto body = noteBody(note);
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
    // The capture ends 1.5 s after the board showed the release: its last 0.4 s is far quieter.
    const auto tail = std::vector<double>(note.windows.end() - 40, note.windows.end());
    EXPECT_LT(largest(tail), note.loudest * 0.1) << "the note did not decay after the release";

    // A, S, D then Space: the chord stops at once, while the keys are still held. The capture ends a
    // second after the board shows the notes stopped, before the keys come up: a chord that falls
    // silent in it was stopped by Space.
    const auto chord = run.folder.getChildFile("chord-space.wav");
    ASSERT_TRUE(run.startCapture(chord)) << "the recorder never connected to the application";
    run.xdotool("keydown a keydown s keydown d");
    run.shotWhen("7-holding-chord",
                 [&](const juce::Image& image) { return changedPixels(redone, image, run.at(board)) > 50; });
    pause(1000ms);
    run.xdotool("key space");
    const auto stopped = run.shotWhen("8-space", [&](const juce::Image& image)
                                      { return changedPixels(redone, image, run.at(board)) < 50; });
    EXPECT_LT(changedPixels(redone, stopped, run.at(board)), 50)
        << "the board still shows the performed point after Space";
    pause(1000ms);
    ASSERT_TRUE(run.stopCapture());
    run.xdotool("keyup a keyup s keyup d");
    const auto chordLevels = levelsOf(chord);
    EXPECT_GT(chordLevels.loudest, 0.003) << "the chord is silent";
    const auto [chordOnset, chordEnd] = soundingSpan(chordLevels.windows, chordLevels.loudest * 0.01);
    ASSERT_LT(chordOnset, chordLevels.windows.size());
    const double soundedFor = static_cast<double>(chordEnd - chordOnset) / 100.0;
    EXPECT_GT(soundedFor, 0.5) << "the chord did not sound while held";
    const auto after = [&](std::size_t at)
    {
        return largest(std::vector<double>(chordLevels.windows.begin() +
                                               static_cast<long>(std::min(at, chordLevels.windows.size())),
                                           chordLevels.windows.end()));
    };
    // The last 0.8 s, the keys still held, is silent; and the chord fell from a fiftieth of its
    // loudest to silence within 0.1 s.
    EXPECT_LT(after(chordLevels.windows.size() - 80), chordLevels.loudest * 0.002)
        << "Space did not silence the held chord";
    const auto [loudOnset, loudEnd] = soundingSpan(chordLevels.windows, chordLevels.loudest * 0.02);
    EXPECT_LT(after(loudEnd + 10), chordLevels.loudest * 0.002) << "Space did not silence the chord at once";

    std::cout << "first key: " << pitch << " Hz (sound's note 48: " << referencePitch
              << " Hz); held A: loudest " << note.loudest << "; chord: loudest " << chordLevels.loudest
              << ", sounded for " << soundedFor
              << " s, 0.1 s after it fell below a fiftieth: " << after(loudEnd + 10) << "\n";

    // The window's close button quits the application, which saves its settings.
    run.click({editorWidth - 17, -14});
    EXPECT_TRUE(run.quit()) << "the application did not quit cleanly";

    // Persistence: the settings file holds the sound, and a second start shows the strokes drawn above.
    const juce::File config(home.config().string());
    const auto session = config.getChildFile("Pomwick Tumblet.settings").loadFileAsString();
    EXPECT_TRUE(session.contains("\"filterState\"")) << "the sound's state was not saved";
    ASSERT_TRUE(run.start(600000)) << "the second start showed no window";
    const auto again =
        run.shotWhen("9-started-again", [&](const juce::Image& image)
                     { return changedPixels(redone, image, run.at(board)) < drawnChange / 4; });
    EXPECT_LT(changedPixels(redone, again, run.at(board)), drawnChange / 4)
        << "the drawn strokes did not come back";
    EXPECT_GT(changedPixels(first, again, run.at(board)), drawnChange / 2)
        << "the drawn strokes did not come back";
    run.click({editorWidth - 17, -14});
    EXPECT_TRUE(run.quit()) << "the application did not quit cleanly the second time";
}
} // namespace
