// A person plays the application, start to finish: `scripts/run` starts it under the test's own
// virtual display with a temporary home, against a JACK dummy server the test starts (a paced audio
// device), and the test uses it through real X pointer and key events (xdotool) while it captures
// the application's output (jack_capture). Each step is checked by the window's pixels or by the
// captured audio. The pictures of the steps are kept in the build folder (POMWICK_TEST_ROOT/e2e).
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/PictureChange.h"
#include "pomwick_test/TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include <sched.h>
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

// The channels of a captured or rendered WAV file.
std::vector<std::vector<float>> readChannels(const juce::File& file, double& rate)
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
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        channels.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + frames);
    return channels;
}

// A mono mix of a captured or rendered WAV file.
std::vector<float> readMono(const juce::File& file, double& rate)
{
    const auto channels = readChannels(file, rate);
    if (channels.empty())
        return {};
    std::vector<float> mono(channels.front().size(), 0.0f);
    for (const auto& channel : channels)
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] += channel[i] / static_cast<float>(channels.size());
    return mono;
}

// The two signs of a dropout: the longest run of exact zeros and the largest step between samples.
struct Continuity
{
    std::size_t longestZeroRun = 0;
    float largestStep = 0.0f;
};

Continuity continuityOf(const std::vector<float>& signal)
{
    Continuity c;
    std::size_t run = 0;
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        run = signal[i] == 0.0f ? run + 1 : 0;
        c.longestZeroRun = std::max(c.longestZeroRun, run);
        if (i > 0)
            c.largestStep = std::max(c.largestStep, std::abs(signal[i] - signal[i - 1]));
    }
    return c;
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

using pomwick::test::changedPixels;

// A file of /proc, which reports a size of 0 (so JUCE's file reading finds it empty).
juce::String procText(const juce::File& file)
{
    std::ifstream in(file.getFullPathName().toStdString());
    return juce::String(std::string(std::istreambuf_iterator<char>(in), {}));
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
        // The server runs its periods with realtime scheduling where the system allows it, as a
        // person's JACK setup does: without it any busy process on its cores delays the periods. A
        // system that refuses it (a container without the right to it) gets a server without.
        jackLog.deleteFile();
        const auto priority = juce::String(jackPriority);
        const bool allowed = shell("chrt -f " + priority + " true >/dev/null 2>&1") == 0;
        realtime = allowed && startJack("-R -P " + priority);
        if (!realtime)
            startJack("--no-realtime");
        std::cout << "jackd: "
                  << (realtime ? "realtime scheduling (SCHED_FIFO, priority " + priority + ")"
                      : allowed
                          ? "no realtime scheduling (the realtime server did not start: its words are in " +
                                jackLog.getFullPathName() + ")"
                          : "no realtime scheduling (refused: chrt -f " + priority + " failed)")
                  << (jackRunning ? "" : "; the server did not start") << "\n";
    }

    ~PlayedApplication()
    {
        if (app.isRunning())
            app.kill();
        stopJack();
    }

    // The xrun reports in jackd's log so far (a missed period is reported once for each client that
    // had not finished, and once by the driver when it woke late).
    int xruns() const
    {
        int n = 0;
        for (const auto& line : juce::StringArray::fromLines(jackLog.loadFileAsString()))
            n += line.containsIgnoreCase("xrun") ? 1 : 0;
        return n;
    }

    // Starts `jackd OPTIONS -d dummy -r 48000 -p 512` and waits up to 10 s for it to take clients.
    bool startJack(const juce::String& options)
    {
        stopJack();
        jackPidFile.deleteFile();
        jack.start(juce::StringArray{"bash", "-c",
                                     "jackd " + options + " -d dummy -r 48000 -p 512 >>" +
                                         jackLog.getFullPathName().quoted() + " 2>&1 & echo $! >" +
                                         jackPidFile.getFullPathName().quoted() + "; wait"},
                   0);
        jackRunning = false;
        for (int i = 0; i < 100 && !jackRunning && jack.isRunning(); ++i)
        {
            jackRunning = shell("jack_lsp >/dev/null 2>&1") == 0;
            if (!jackRunning)
                pause(100ms);
        }
        return jackRunning;
    }

    void stopJack()
    {
        const auto jackd = jackPidFile.loadFileAsString().trim();
        if (jackd.isNotEmpty())
            shell("kill " + jackd + " 2>/dev/null");
        // A server that a lost client still holds does not always end on a terminate.
        if (!jack.waitForProcessToFinish(10000) && jackd.isNotEmpty())
            shell("kill -KILL " + jackd + " 2>/dev/null");
        jack.waitForProcessToFinish(10000);
    }

    // The application's threads that run with realtime scheduling (SCHED_FIFO or SCHED_RR), as
    // "name/id priority" texts: its JACK process thread is one of them when the server is realtime.
    juce::StringArray realtimeThreads() const
    {
        juce::ChildProcess owner;
        if (!owner.start(juce::StringArray{"xdotool", "getwindowpid", windowId()}))
            return {};
        const auto pid = owner.readAllProcessOutput().trim();
        owner.waitForProcessToFinish(10000);
        juce::StringArray found;
        if (pid.getIntValue() <= 0)
            return found;
        for (const auto& task :
             juce::File("/proc/" + pid + "/task").findChildFiles(juce::File::findDirectories, false))
        {
            // The fields after the name (which may hold spaces and brackets): state is the 3rd
            // field, rt_priority the 40th and policy the 41st.
            const auto stat = procText(task.getChildFile("stat"));
            const auto fields =
                juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false).trim(), " ", "");
            if (fields.size() < 39)
                continue;
            const int policy = fields[38].getIntValue();
            if (policy == SCHED_FIFO || policy == SCHED_RR)
                found.add(procText(task.getChildFile("comm")).trim() + "/" + task.getFileName() + " " +
                          fields[37]);
        }
        return found;
    }

    bool start(int quitAfterMs)
    {
        if (!jackRunning)
            return false;
        if (app.isRunning())
            app.kill();
        if (!app.start(juce::StringArray{POMWICK_SOURCE_ROOT "/scripts/run", "--quit-after-ms",
                                         juce::String(quitAfterMs)},
                       0))
            return false;
        // (Not xdotool's search: it ends at the first X error, which a window that goes while it looks
        // at it causes, and the application replaces its first window as it starts.)
        window = pomwick::test::waitForWindow(display, "Pomwick Tumblet", 120s);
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
            // The editor's place in the window, from the first picture at the opening size.
            if (origin.isOrigin())
            {
                const int border = (image.getWidth() - editorWidth) / 2;
                origin = {border, image.getHeight() - border - editorHeight};
            }
        }
        return image;
    }

    // The window's top-left corner on the screen.
    juce::Point<int> screenOrigin() const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return {x, y};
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

    // Starts capturing the application's output into `file`, until `stopCapture` (at most ten minutes),
    // and returns once the recorder's inputs are connected to the application's outputs.
    bool startCapture(const juce::File& file, const juce::String& ports = "--port 'JUCEJack:out_*'")
    {
        file.deleteFile();
        capturePidFile.deleteFile();
        // The shell hands its own process to the recorder, so its id is the recorder's.
        capture.start(juce::StringArray{"bash", "-c",
                                        "echo $$ >" + capturePidFile.getFullPathName().quoted() +
                                            "; exec jack_capture --no-stdin -dc -d 600 " + ports +
                                            " -f wav " + file.getFullPathName().quoted()},
                      0);
        return poll([]
                    { return shell("jack_lsp -c JUCEJack:out_1 2>/dev/null | grep -q jack_capture") == 0; });
    }

    // Stops the capture (the recorder finishes its file on an interrupt).
    bool stopCapture()
    {
        for (int i = 0; i < 100 && capturePidFile.loadFileAsString().trim().isEmpty(); ++i)
            pause(50ms);
        const auto pid = capturePidFile.loadFileAsString().trim();
        shell("kill -INT " + pid + " 2>/dev/null");
        if (capture.waitForProcessToFinish(5000))
            return true;
        // On a busy machine the recorder sometimes lets an interrupt pass; it ends on a terminate.
        shell("kill -TERM " + pid + " 2>/dev/null");
        return capture.waitForProcessToFinish(90000);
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

    // The time from now until `condition` holds for the window's picture, polled as fast as
    // pictures can be taken; the last picture is kept under `name`. Negative when it never holds.
    double secondsUntil(const juce::String& name, const std::function<bool(const juce::Image&)>& condition)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::Image image;
        bool held = false;
        while (!held && std::chrono::steady_clock::now() - start < patience)
        {
            image = pomwick::test::grabWindow(display, window);
            held = image.isValid() && condition(image);
        }
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        pomwick::test::savePicture(image, stepFolder().getChildFile(name + ".png"));
        return held ? taken.count() : -1.0;
    }

    // A click at an editor point, then the picture once `condition` holds for it. A click that shows
    // nothing for 15 s (lost while the application was busy closing another window) is given again,
    // at most three times, as a person would.
    juce::Image clickUntil(juce::Point<int> point, const juce::String& name,
                           const std::function<bool(const juce::Image&)>& condition)
    {
        juce::Image image;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            click(point);
            const auto until = std::chrono::steady_clock::now() + 15s;
            while (std::chrono::steady_clock::now() < until)
            {
                image = shot(name);
                if (image.isValid() && condition(image))
                    return image;
                pause(100ms);
            }
        }
        return image;
    }

    // As `shotWhen`, once the picture of `area` (editor coordinates) also rests: fewer than
    // `tolerance` pixels changed since the picture before.
    juce::Image shotWhenResting(const juce::String& name, juce::Rectangle<int> area, int tolerance,
                                const std::function<bool(const juce::Image&)>& condition)
    {
        juce::Image previous;
        return shotWhen(name,
                        [&](const juce::Image& image)
                        {
                            const bool resting =
                                previous.isValid() && changedPixels(previous, image, at(area)) < tolerance;
                            previous = image.createCopy();
                            return resting && condition(image);
                        });
    }

    // A top-level window's place on the screen, found by its name; empty when none is shown.
    static juce::Rectangle<int> screenBounds(Display* display, const juce::String& name)
    {
        juce::ChildProcess search;
        if (!search.start(
                juce::StringArray{"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}))
            return {};
        const auto output = search.readAllProcessOutput();
        search.waitForProcessToFinish(10000); // reaps it
        const auto id =
            static_cast<Window>(output.trim().upToFirstOccurrenceOf("\n", false, false).getLargeIntValue());
        if (id == 0)
            return {};
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, id, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    // A drag with the first button that carries the top-level window `name` by a point of it from
    // `from` to `to` on the screen. The button is let go once the window has caught up with the
    // pointer (the application may be seconds behind the events on a busy machine).
    void dragWindow(const juce::String& name, juce::Point<int> from, juce::Point<int> to,
                    const std::function<void()>& beforeRelease = {})
    {
        const auto grip = from - screenBounds(display, name).getPosition();
        xdotool("mousemove " + juce::String(from.x) + " " + juce::String(from.y) + " mousedown 1");
        for (int i = 1; i <= 12; ++i)
        {
            const auto p = from + (to - from) * i / 12;
            xdotool("mousemove " + juce::String(p.x) + " " + juce::String(p.y));
            pause(30ms);
        }
        // It has caught up when it rests, more than halfway there (it does not follow the first
        // pixels of a drag exactly).
        const auto start = from - grip;
        auto last = start;
        poll(
            [&]
            {
                const auto now = screenBounds(display, name).getPosition();
                const bool resting =
                    now == last && now.getDistanceFrom(start) > (to - from).getDistanceFromOrigin() / 2;
                last = now;
                pause(200ms);
                return resting;
            });
        pause(300ms);
        if (beforeRelease)
            beforeRelease();
        xdotool("mouseup 1");
    }

    // The editor's size: the window's without its frame (the border around it and the title bar above).
    juce::Rectangle<int> editorSize()
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        return {0, 0, attributes.width - 2 * origin.x, attributes.height - origin.y - origin.x};
    }

    // Quits through the window's close button, `editorWidth` being the editor's width now; a click
    // that goes unanswered for 20 s (the application busy on a loaded machine) is given once more.
    bool quit(int width = editorWidth)
    {
        click({width - 17, -14});
        if (!app.waitForProcessToFinish(20000))
        {
            click({width - 17, -14});
            app.waitForProcessToFinish(60000);
        }
        return !app.isRunning() && app.getExitCode() == 0;
    }

    juce::File folder = stepFolder();
    juce::File jackLog = folder.getChildFile("jackd.log");
    Display* display = pomwick::test::openDisplay();
    // The priority of jackd's realtime threads (its clients' process threads run a little below).
    static constexpr int jackPriority = 70;
    bool realtime = false; // whether the server runs with realtime scheduling

private:
    juce::String server;
    juce::File jackPidFile, capturePidFile = folder.getChildFile("jack_capture.pid");
    juce::ChildProcess jack, app, capture;
    bool jackRunning = false;
    Window window = 0;
    juce::Point<int> origin;
};

constexpr juce::uint32 headerInk = 0xff334348; // the header's names' exact colour

// The pixels of `area` that have the header's ink (its names' exact colour) in one picture and not
// in the other: a name that changes, not the scenery that moves behind it.
int inkChanged(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const auto ink = [](juce::Colour c) { return pomwick::test::nearColour(c, headerInk, 12); };
    int n = 0;
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += ink(a.getPixelAt(x, y)) != ink(b.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

// The pixels of `area` in the header's ink.
int inkPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += pomwick::test::nearColour(image.getPixelAt(x, y), headerInk, 12) ? 1 : 0;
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

// The columns of `area` holding pixels that pass `test`, as a rectangle as high as the area.
juce::Rectangle<int> inkExtent(const juce::Image& image, juce::Rectangle<int> area,
                               const std::function<bool(juce::Colour)>& test)
{
    int left = area.getRight(), right = area.getX();
    for (int x = area.getX(); x < area.getRight(); ++x)
        if (pomwick::test::countPixels(image, {x, area.getY(), 1, area.getHeight()}, test) > 0)
        {
            left = std::min(left, x);
            right = x + 1;
        }
    return {left, area.getY(), std::max(0, right - left), area.getHeight()};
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

// With a realtime server, the application's JACK process thread runs with realtime scheduling too
// (the client library gives it the server's class); without, no thread of it does.
void expectRealtimeAudio(const PlayedApplication& run)
{
    juce::StringArray threads;
    // (The client's process thread starts once the application has connected to the server.)
    PlayedApplication::poll(
        [&]
        {
            threads = run.realtimeThreads();
            return threads.isEmpty() != run.realtime;
        });
    std::cout << "the application's realtime threads (name/id priority): "
              << (threads.isEmpty() ? juce::String("none") : threads.joinIntoString(", ")) << "\n";
    if (run.realtime)
    {
        EXPECT_FALSE(threads.isEmpty())
            << "the server runs with realtime scheduling but the application's JACK thread does not";
    }
}

TEST(EndToEnd, APersonPlaysTheApplication)
{
    using pomwick::test::countPixels;
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";
    expectRealtimeAudio(run);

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
        {"the preset pill", {520, 36, 236, 20}, near(0xffe8e7df, 6), 3000},
        {"the preset pill's name", {580, 38, 130, 16}, near(0xff7a8484, 30), 60},
        {"the preset pill's arrows", {522, 38, 242, 18}, near(0xff7a8484, 30), 70},
        {"the A chip, pressed", {887, 33, 30, 26}, near(0xfffffdf5, 6), 300},
        {"the B chip", {917, 33, 30, 26}, near(0xffe8e7df, 6), 200},
        {"the undo and redo chips", {961, 33, 62, 28}, near(0xfffffdf5, 6), 800},
        {"the mascot's brown", {870, 120, 180, 180}, near(0xff744523, 40), 500},
        {"the object's red", {516, 185, 230, 60}, near(0xffd26654, 40), 1000},
        {"the slate's chalk wave",
         {1050, 160, 70, 50},
         [](juce::Colour c) { return c.getBrightness() > 0.8f; },
         30},
    };
    // The keyboard row's C labels, C2 to C7: grey ink on the white keys.
    const auto keyLabels = [](juce::Colour c) { return c.getBrightness() < 0.55f; };
    const std::vector<PixelCheck> octaveLabels{
        {"the label C2", {9, 702, 15, 12}, keyLabels, 15},
        {"the label C3", {239, 702, 15, 12}, keyLabels, 15},
        {"the label C4", {468, 702, 15, 12}, keyLabels, 15},
        {"the label C5", {697, 702, 15, 12}, keyLabels, 15},
        {"the label C6", {927, 702, 15, 12}, keyLabels, 15},
        {"the label C7", {1148, 702, 14, 12}, keyLabels, 15}, // left of the window's resize grip
    };
    // The first frames may come before the layout settles: the first look is a picture whose board
    // rests.
    const auto first =
        run.shotWhenResting("1-first-look", board, 30,
                            [&](const juce::Image& image) { return failing(firstLook, image, run).empty(); });
    ASSERT_GE(first.getWidth(), editorWidth);
    ASSERT_GE(first.getHeight(), editorHeight);
    EXPECT_LE(first.getWidth() - editorWidth, 8) << "the window is wider than the editor and its frame";
    expectAll(firstLook, first, run, "first look");
    expectAll(octaveLabels, first, run, "first look");
    const auto presetName = inkExtent(first, run.at({545, 38, 195, 16}), near(0xff7a8484, 30));
    EXPECT_NEAR(presetName.getCentreX(), run.at({642, 0, 0, 0}).getX(), 6)
        << "the preset's name is not centred";
    EXPECT_NEAR(presetName.getWidth(), 86, 8)
        << "the pill does not hold the opening sound's name, \"Pocket Pluck\"";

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
    const auto heldContinuity = continuityOf(body);
    std::cout << "held note: longest run of zeros " << heldContinuity.longestZeroRun
              << " samples, largest step " << heldContinuity.largestStep
              << " (the sound's own: " << continuityOf(referenceBody).largestStep << ")\n";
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
    // The last 0.8 s, the keys still held, is silent; and the chord still sounded 50 ms before the
    // silence began (it was stopped, not faded out; on a busy machine Space may come late, when
    // the held chord has decayed far).
    const double silent = chordLevels.loudest * 0.002;
    EXPECT_LT(after(chordLevels.windows.size() - 80), silent) << "Space did not silence the held chord";
    std::size_t silenceStart = chordLevels.windows.size();
    while (silenceStart > 0 && chordLevels.windows[silenceStart - 1] < silent)
        --silenceStart;
    ASSERT_GT(silenceStart, chordOnset + 10);
    const double beforeSilence = chordLevels.windows[silenceStart - 5];
    EXPECT_GT(beforeSilence, 2.0 * silent) << "the chord faded out instead of stopping at once";

    std::cout << "first key: " << pitch << " Hz (sound's note 48: " << referencePitch
              << " Hz); held A: loudest " << note.loudest << "; chord: loudest " << chordLevels.loudest
              << ", sounded for " << soundedFor << " s, 50 ms before the silence: " << beforeSilence << "\n";

    // Drawer: Tab reaches the object's name (after the preset pill, its arrows, "Settings" and the
    // header's chips, of which undo and redo are stops only while they can act), Return opens the
    // drawer menu, Down and Return pick its first item, "Rummage". The mascot walks to the drawer and
    // the new object's name shows when the hand-over is done, about 1.46 s later.
    const auto objectName = juce::Rectangle<int>{170, 104, 140, 18};
    const auto chooseObject = [&](const juce::String& name)
    {
        // The name's ring against the picture before the first Tab (the name itself may have changed
        // since any earlier picture).
        const auto unfocused = run.shot(name + "-unfocused");
        run.xdotool("key Tab Tab Tab Tab");
        const auto ringed = [&](const juce::Image& image) {
            return changedPixels(unfocused, image, run.at({160, 96, 166, 30})) > 100;
        };
        // One Tab at a time, each given a few seconds to show its ring, until the name has it.
        juce::Image focused;
        for (int tab = 0; tab < 6 && !(focused.isValid() && ringed(focused)); ++tab)
        {
            run.xdotool("key Tab");
            focused = pomwick::test::pollUntil(
                [&] { return run.shot(name + "-focused"); },
                [&](const juce::Image& image) { return image.isValid() && ringed(image); }, 3s, 100ms);
        }
        run.xdotool("key Return");
        const auto menu = juce::Rectangle<int>{150, 130, 240, 60};
        run.shotWhen(name + "-menu", [&](const juce::Image& image)
                     { return changedPixels(focused, image, run.at(menu)) > 3000; });
        run.xdotool("key Down Return");
        // Against the picture before the menu opened, and only with a name drawn: a menu over the
        // name, or gone from over it, is no new name.
        return run.secondsUntil(name,
                                [&](const juce::Image& image) {
                                    return inkChanged(focused, image, run.at(objectName)) > 60 &&
                                           inkPixels(image, run.at(objectName)) > 40;
                                });
    };
    const double handOver = chooseObject("9-object");
    EXPECT_GT(handOver, 1.0) << "the object's name changed before the hand-over";
    EXPECT_LT(handOver, 5.0) << "the object's name did not change (" << handOver << " s)";

    // "Next wave" (a click on the slate) draws the next wave on the slate and names it.
    const auto beforeWave = run.shot("9-wave-before");
    run.click({1085, 187});
    const auto waveName = juce::Rectangle<int>{1042, 100, 86, 24};
    const auto slateArea = juce::Rectangle<int>{1050, 160, 70, 50};
    const auto nextWave = run.shotWhen("9-next-wave",
                                       [&](const juce::Image& image)
                                       {
                                           return inkChanged(beforeWave, image, run.at(waveName)) > 40 &&
                                                  changedPixels(beforeWave, image, run.at(slateArea)) > 40;
                                       });
    EXPECT_GT(inkChanged(beforeWave, nextWave, run.at(waveName)), 40)
        << "\"Next wave\" did not rename the wave";
    EXPECT_GT(changedPixels(beforeWave, nextWave, run.at(slateArea)), 40)
        << "\"Next wave\" did not change the slate";

    // Sound editor: "Sound" opens the panel over the board on its first page; with the keyboard
    // focus in the panel (a click on its header), Right steps to the Object page and Left twice
    // wraps to the Effects page with its cards.
    const auto panel = juce::Rectangle<int>{90, 380, 1000, 220};
    const auto beforePanel = run.shot("10-panel-before");
    run.click({1078, 624});
    const auto wavePage = run.shotWhen("10-sound-wave-page", [&](const juce::Image& image)
                                       { return changedPixels(beforePanel, image, run.at(panel)) > 50000; });
    EXPECT_GT(changedPixels(beforePanel, wavePage, run.at(panel)), 50000)
        << "\"Sound\" did not open the panel";
    const auto pageArea = juce::Rectangle<int>{100, 420, 980, 170};
    run.click({696, 388});
    run.xdotool("key Right");
    const auto objectPage =
        run.shotWhen("11-sound-object-page", [&](const juce::Image& image)
                     { return changedPixels(wavePage, image, run.at(pageArea)) > 20000; });
    EXPECT_GT(changedPixels(wavePage, objectPage, run.at(pageArea)), 20000)
        << "Right did not step to the next page";
    run.xdotool("key Left Left");
    const auto effectsPage =
        run.shotWhen("12-sound-effects-page",
                     [&](const juce::Image& image)
                     {
                         return changedPixels(objectPage, image, run.at(pageArea)) > 20000 &&
                                changedPixels(wavePage, image, run.at(pageArea)) > 20000;
                     });
    // The cards: grey material tiles in a row across the page.
    EXPECT_GT(countPixels(effectsPage, run.at({130, 420, 920, 110}),
                          [](juce::Colour c) {
                              return c.getSaturation() < 0.08f && c.getBrightness() > 0.5f &&
                                     c.getBrightness() < 0.85f;
                          }),
              20000)
        << "the Effects page shows no cards";

    // "Pop" opens the panel in a window of its own; dragged away and back over the board, it docks.
    const juce::String soundWindow = "Pomwick Tumblet - Sound editor";
    run.click({1047, 388});
    juce::Rectangle<int> popped;
    PlayedApplication::poll(
        [&]
        {
            popped = PlayedApplication::screenBounds(run.display, soundWindow);
            return !popped.isEmpty();
        });
    ASSERT_FALSE(popped.isEmpty()) << "\"Pop\" did not open the window \"" << soundWindow << "\"";
    run.shot("13-popped");
    const auto handle = popped.getPosition() + juce::Point<int>{411, 21};
    run.dragWindow(soundWindow, handle, handle - juce::Point<int>{0, 300});
    // (The window follows the pointer as the application gets to the events: wait until it rests.)
    juce::Rectangle<int> away, last;
    PlayedApplication::poll(
        [&]
        {
            last = away;
            pause(200ms);
            away = PlayedApplication::screenBounds(run.display, soundWindow);
            return away == last && away.getY() < popped.getY() - 100;
        });
    EXPECT_LT(away.getY(), popped.getY() - 100) << "the sound editor's window did not follow the drag";
    const auto boardOnScreen = run.screenOrigin() + run.at(board).getCentre();
    // Over the board the editor shows that letting go docks it ("Release to dock" on the board).
    const auto awayPicture = run.shot("13-away");
    const auto dropHint = juce::Rectangle<int>{880, 394, 200, 24};
    run.dragWindow(soundWindow, away.getPosition() + juce::Point<int>{411, 21}, boardOnScreen,
                   [&]
                   {
                       const auto hinted = run.shotWhen(
                           "13-over-the-board", [&](const juce::Image& image)
                           { return changedPixels(awayPicture, image, run.at(dropHint)) > 100; });
                       EXPECT_GT(changedPixels(awayPicture, hinted, run.at(dropHint)), 100)
                           << "over the board, the editor did not offer to dock the window";
                   });
    EXPECT_TRUE(PlayedApplication::poll(
        [&] { return PlayedApplication::screenBounds(run.display, soundWindow).isEmpty(); }))
        << "dropped over the board, the sound editor's window did not dock";
    // (The docked panel is painted when the application gets to it: wait for a resting picture.)
    const auto docked = run.shotWhenResting(
        "14-docked", panel, 500,
        [&](const juce::Image& image) { return changedPixels(beforePanel, image, run.at(panel)) > 50000; });
    EXPECT_GT(changedPixels(beforePanel, docked, run.at(panel)), 50000)
        << "the docked panel is not over the board";
    // The edit button (now "Canvas") hides the panel again.
    const auto settled = run.clickUntil({1078, 624}, "15-panel-closed",
                                        [&](const juce::Image& image)
                                        { return changedPixels(beforePanel, image, run.at(panel)) < 2000; });
    EXPECT_LT(changedPixels(beforePanel, settled, run.at(panel)), 2000) << "the panel did not close";

    // Settings: the menu opens under "Settings" (the window's picture shows the menu over it); Up
    // picks its last item, "About & support". The card dims the editor; Escape closes it.
    // (The menu's window shows in the window's picture: black until it is painted, then the menu.)
    const auto settingsMenu = [&](const juce::String& keys, const juce::String& name, bool waitUntilGone)
    {
        const auto before = run.shot(name + "-before");
        const auto menu = juce::Rectangle<int>{1070, 60, 100, 150};
        const auto open = [&](const juce::Image& image)
        { return changedPixels(before, image, run.at(menu)) > 8000; };
        run.clickUntil({1088, 45}, name + "-menu", open);
        run.xdotool("key " + keys);
        if (waitUntilGone)
            run.shotWhen(name + "-chosen", [&](const juce::Image& image) { return !open(image); });
    };
    const auto dimmed = [&](const juce::Image& image)
    { return changedPixels(settled, image, run.at(board)) > board.getWidth() * board.getHeight() / 2; };
    settingsMenu("Up Return", "10-about", false);
    const auto about = run.shotWhen("10-about", dimmed);
    EXPECT_TRUE(dimmed(about)) << "the About card did not open";
    run.xdotool("key Escape");
    const auto aboutClosed =
        run.shotWhen("11-about-closed", [&](const juce::Image& image) { return !dimmed(image); });
    EXPECT_LT(changedPixels(settled, aboutClosed, run.at(board)), drawnChange / 4)
        << "Escape did not close the About card";

    // "Keys" hides the keyboard row (the labels go) and shows it again.
    const auto keysHidden =
        run.clickUntil({1146, 624}, "12-keys-hidden",
                       [&](const juce::Image& image)
                       { return failing(octaveLabels, image, run).size() == octaveLabels.size(); });
    EXPECT_EQ(failing(octaveLabels, keysHidden, run).size(), octaveLabels.size())
        << "\"Keys\" did not hide the keyboard row";
    const auto keysShown =
        run.clickUntil({1146, 696}, "13-keys-shown",
                       [&](const juce::Image& image) { return failing(octaveLabels, image, run).empty(); });
    expectAll(octaveLabels, keysShown, run, "the keyboard row shown again");

    // Reduced motion on (the menu's third item); interface sounds off and on again, so that both
    // preferences are written.
    settingsMenu("Down Down Down Return", "14-reduced-motion", true);
    settingsMenu("Down Down Down Down Return", "15-interface-sounds-off", true);
    settingsMenu("Down Down Down Down Return", "16-interface-sounds-on", true);

    // The window's close button quits the application, which saves its settings.
    EXPECT_TRUE(run.quit()) << "the application did not quit cleanly";

    // Persistence: the settings files hold the sound and the preferences, and a second start shows
    // the strokes drawn above.
    const juce::File config(home.config().string());
    const auto session = config.getChildFile("Pomwick Tumblet.settings").loadFileAsString();
    EXPECT_TRUE(session.contains("\"filterState\"")) << "the sound's state was not saved";
    const auto preferences =
        config.getChildFile("OvelkinStudios/Pomwick Tumblet.settings").loadFileAsString();
    EXPECT_TRUE(preferences.contains("name=\"reducedMotion\" val=\"1\"")) << preferences;
    EXPECT_TRUE(preferences.contains("name=\"interfaceSounds\" val=\"1\"")) << preferences;
    ASSERT_TRUE(run.start(600000)) << "the second start showed no window";
    const auto again =
        run.shotWhen("17-started-again", [&](const juce::Image& image)
                     { return changedPixels(settled, image, run.at(board)) < drawnChange / 4; });
    EXPECT_LT(changedPixels(settled, again, run.at(board)), drawnChange / 4)
        << "the drawn strokes did not come back";
    EXPECT_GT(changedPixels(first, again, run.at(board)), drawnChange / 2)
        << "the drawn strokes did not come back";

    // Reduced motion came back with it: the next object's name shows at once.
    const double reducedHandOver = chooseObject("18-object-reduced-motion");
    EXPECT_GE(reducedHandOver, 0.0) << "the object's name did not change";
    EXPECT_LT(reducedHandOver, 0.8) << "with reduced motion the object's name still waits for the hand-over";
    std::cout << "object name changed " << handOver << " s after the choice, " << reducedHandOver
              << " s with reduced motion\n";

    // The window opens at the editor's size; resizing it from the corner wider than twice its
    // height stops the width at twice the height.
    EXPECT_EQ(run.editorSize(), juce::Rectangle<int>(0, 0, editorWidth, editorHeight));
    std::vector<juce::Point<int>> corner;
    for (int i = 0; i <= 10; ++i)
        corner.push_back({editorWidth - 3 + i * 15, editorHeight - 3 - i * 10});
    run.drag(corner);
    juce::Rectangle<int> resized;
    PlayedApplication::poll(
        [&]
        {
            resized = run.editorSize();
            return resized.getWidth() != editorWidth;
        });
    run.shot("19-resized");
    EXPECT_GT(resized.getWidth(), editorWidth) << "the corner drag did not resize the window";
    EXPECT_LE(resized.getWidth(), 2 * resized.getHeight()) << resized.toString();
    EXPECT_TRUE(run.quit(resized.getWidth())) << "the application did not quit cleanly the second time";
}
} // namespace

namespace
{
// On demand (--gtest_also_run_disabled_tests; POMWICK_HOLD_SECONDS, 30 by default): the chord A S D
// held for half a minute while the scene animates. Its captured output has no dropout: no run of
// zeros inside the note and no step beyond twice the sound's own largest (the same chord rendered
// without a window). A second, trivial JACK client (jack_simple_client's sine) is captured beside it
// in the same file, so that a period the server itself missed shows in both.
TEST(EndToEnd, DISABLED_AHeldChordHasNoDropout)
{
    const char* given = std::getenv("POMWICK_HOLD_SECONDS");
    const int seconds = given != nullptr ? std::max(2, std::atoi(given)) : 30;
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";
    expectRealtimeAudio(run);
    run.shotWhen("hold-first-look", [](const juce::Image& image) { return image.isValid(); });
    pause(2000ms);

    juce::ChildProcess sine;
    ASSERT_TRUE(sine.start(juce::StringArray{"jack_simple_client"}, 0));
    ASSERT_TRUE(
        PlayedApplication::poll([] { return shell("jack_lsp | grep -q jack_simple_client:output1") == 0; }));
    const auto capture = run.folder.getChildFile("held-chord-" + juce::String(seconds) + "s.wav");
    const int xrunsBefore = run.xruns();
    ASSERT_TRUE(run.startCapture(capture, "--port 'JUCEJack:out_1' --port jack_simple_client:output1"));
    run.xdotool("keydown a keydown s keydown d");
    pause(std::chrono::seconds(seconds) + 500ms);
    run.xdotool("keyup a keyup s keyup d");
    pause(500ms);
    ASSERT_TRUE(run.stopCapture());
    sine.kill();
    run.shot("hold-after");

    double rate = captureRate;
    const auto channels = readChannels(capture, rate);
    ASSERT_EQ(channels.size(), 2u);
    const auto& chord = channels[0];
    const auto levels = envelope(chord, rate);
    const double loudest = largest(levels);
    ASSERT_GT(loudest, 0.003) << "the chord is silent";
    // Inside the note: from 0.2 s after its start to 0.2 s before its last loud window.
    const auto [onset, end] = soundingSpan(levels, loudest * 0.01);
    const auto window = static_cast<std::size_t>(rate / 100.0);
    ASSERT_GT(end, onset + 40);
    const std::vector<float> inside(chord.begin() + static_cast<long>((onset + 20) * window),
                                    chord.begin() + static_cast<long>((end - 20) * window));
    const std::vector<float> sineInside(channels[1].begin() + static_cast<long>((onset + 20) * window),
                                        channels[1].begin() + static_cast<long>((end - 20) * window));

    const auto reference = run.folder.getChildFile("reference-chord.wav");
    ASSERT_EQ(shell(juce::String(POMWICK_RENDER) + " --note 48:0:" + juce::String(seconds) +
                    " --note 49:0:" + juce::String(seconds) + " --note 50:0:" + juce::String(seconds) +
                    " --seconds " + juce::String(seconds) + " --rate 48000 --out " +
                    reference.getFullPathName().quoted() + " >/dev/null"),
              0);
    double referenceRate = captureRate;
    const auto referenceChannels = readChannels(reference, referenceRate);
    ASSERT_FALSE(referenceChannels.empty());
    const auto own = continuityOf(referenceChannels[0]);
    const auto played = continuityOf(inside);
    const auto trivial = continuityOf(sineInside);
    // Jumps: steps beyond twice the signal's own largest (for the sine, twice its 99th percentile
    // step, jumps being rare).
    const auto jumps = [](const std::vector<float>& signal, float limit)
    {
        int n = 0;
        for (std::size_t i = 1; i < signal.size(); ++i)
            n += std::abs(signal[i] - signal[i - 1]) > limit ? 1 : 0;
        return n;
    };
    std::vector<float> sineSteps;
    for (std::size_t i = 1; i < sineInside.size(); ++i)
        sineSteps.push_back(std::abs(sineInside[i] - sineInside[i - 1]));
    std::sort(sineSteps.begin(), sineSteps.end());
    const float sineOwnStep = sineSteps.empty() ? 0.0f : sineSteps[sineSteps.size() * 99 / 100];
    const int xruns = run.xruns() - xrunsBefore;
    std::cout << "held chord over " << static_cast<double>(inside.size()) / rate
              << " s: longest run of zeros " << played.longestZeroRun << " samples, largest step "
              << played.largestStep << " (the sound's own " << own.largestStep << "), "
              << jumps(inside, own.largestStep) << " steps beyond it, "
              << jumps(inside, 2.0f * own.largestStep) << " beyond twice it (jumps)"
              << "; the trivial client's sine beside it: longest run of zeros " << trivial.longestZeroRun
              << ", largest step " << trivial.largestStep << " (its own " << sineOwnStep << "), "
              << jumps(sineInside, 2.0f * sineOwnStep)
              << " jumps; xrun reports in jackd's log while the chord was captured: " << xruns << "\n";
    // Where the trivial client's sine jumps too, the server (or the machine under it) missed periods
    // for every client: the failure says whether it did (tests/support/measure-audio-thread tells a
    // slow callback from one kept off its core).
    const juce::String whose =
        jumps(sineInside, 2.0f * sineOwnStep) > 0
            ? " (the trivial client's sine jumps too: periods were missed for every client, " +
                  juce::String(xruns) + " xrun reports)"
            : " (the trivial client's sine is clean: only the application's periods were missed, its "
              "callback slow or kept off its core)";
    EXPECT_LT(played.longestZeroRun, 64u) << "a dropout (a run of zeros) inside the held chord" << whose;
    EXPECT_LE(played.largestStep, 2.0f * own.largestStep) << "a jump inside the held chord" << whose;
    EXPECT_TRUE(run.quit());
}
} // namespace

namespace
{
// The docked sound panel against the chalkboard, in the window's pictures: the board's green (found in
// a picture with the panel closed) is covered by the panel, and the board's frame around it shows as
// it did without the panel (the panel neither stops short of the board nor runs over its frame).
const auto boardGreen = [](juce::Colour c)
{ return c.getGreen() > c.getRed() + 10 && c.getBrightness() < 0.5f; };

// The rows and columns of `area` (window coordinates) that are mostly the board's green.
juce::Rectangle<int> greenExtent(const juce::Image& image, juce::Rectangle<int> area)
{
    int top = area.getBottom(), bottom = area.getY(), left = area.getRight(), right = area.getX();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (pomwick::test::countPixels(image, {area.getX(), y, area.getWidth(), 1}, boardGreen) >
            area.getWidth() / 3)
        {
            top = std::min(top, y);
            bottom = y + 1;
        }
    for (int x = area.getX(); x < area.getRight(); ++x)
        if (pomwick::test::countPixels(image, {x, top, 1, std::max(0, bottom - top)}, boardGreen) >
            (bottom - top) / 2)
        {
            left = std::min(left, x);
            right = x + 1;
        }
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// What `withPanel` shows of the board whose green `green` was measured in `closed`: the share of the
// green still showing, and the share that changed of each 8-pixel band of the board's frame 20 pixels
// out from the green (the docked panel covers the green and the frame's inner edge, up to 16 pixels).
struct PanelOnBoard
{
    double greenShowing = 1.0;
    std::array<double, 4> frameChanged{1.0, 1.0, 1.0, 1.0}; // above, below, left, right

    bool sits() const
    {
        return greenShowing < 0.03 && std::all_of(frameChanged.begin(), frameChanged.end(),
                                                  [](double share) { return share < 0.1; });
    }
};

PanelOnBoard panelOnBoard(const juce::Image& closed, const juce::Image& withPanel, juce::Rectangle<int> green)
{
    PanelOnBoard seen;
    const auto area = [](juce::Rectangle<int> r)
    { return static_cast<double>(std::max(1, r.getWidth() * r.getHeight())); };
    seen.greenShowing = pomwick::test::countPixels(withPanel, green, boardGreen) / area(green);
    constexpr int band = 8, out = 20;
    const juce::Rectangle<int> bands[] = {
        {green.getX(), green.getY() - out - band, green.getWidth(), band},
        {green.getX(), green.getBottom() + out, green.getWidth(), band},
        {green.getX() - out - band, green.getY(), band, green.getHeight()},
        {green.getRight() + out, green.getY(), band, green.getHeight()},
    };
    for (std::size_t i = 0; i < 4; ++i)
        seen.frameChanged[i] = changedPixels(closed, withPanel, bands[i]) / area(bands[i]);
    return seen;
}

std::ostream& operator<<(std::ostream& out, const PanelOnBoard& seen)
{
    return out << "board green showing " << seen.greenShowing << ", frame changed above "
               << seen.frameChanged[0] << ", below " << seen.frameChanged[1] << ", left "
               << seen.frameChanged[2] << ", right " << seen.frameChanged[3];
}

// The board and its frame (editor coordinates) above the keyboard row, whether or not it shows.
const juce::Rectangle<int> boardSurroundings{20, 330, 1140, 310};
const juce::Point<int> editSoundWithKeys{1078, 624}, keysWithKeys{1146, 624}, keysWithoutKeys{1146, 696};
const juce::String soundWindowName = "Pomwick Tumblet - Sound editor";

// A picture of the editor whose board rests, other than `unlike`, and the board's green in it
// (window coordinates).
std::pair<juce::Image, juce::Rectangle<int>> restingBoard(PlayedApplication& run, const juce::String& name,
                                                          juce::Rectangle<int> unlike = {})
{
    const auto image = run.shotWhenResting(name, boardSurroundings, 30,
                                           [&](const juce::Image& picture)
                                           {
                                               const auto green =
                                                   greenExtent(picture, run.at(boardSurroundings));
                                               return !green.isEmpty() && green != unlike;
                                           });
    return {image, greenExtent(image, run.at(boardSurroundings))};
}

// The panel's picture once it sits on the board measured without it in `closed` (or the last one
// taken, which fails the test, saying `when`).
void expectSeated(PlayedApplication& run, const juce::String& name, const juce::Image& closed,
                  juce::Rectangle<int> green, const char* when)
{
    const auto image = run.shotWhenResting(name, boardSurroundings, 30,
                                           [&](const juce::Image& picture)
                                           { return panelOnBoard(closed, picture, green).sits(); });
    const auto seen = panelOnBoard(closed, image, green);
    EXPECT_TRUE(seen.sits()) << when << ", the docked panel is not on the board: " << seen;
}

TEST(EndToEnd, TheDockedPanelSitsOnTheBoardThroughKeysAndADockFromItsNarrowedWindow)
{
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";

    // The board with the keyboard and without, the panel closed.
    const auto withKeys = restingBoard(run, "panel-1-board-with-keys");
    ASSERT_FALSE(withKeys.second.isEmpty()) << "no chalkboard in the picture";
    run.click(keysWithKeys);
    const auto withoutKeys = restingBoard(run, "panel-2-board-without-keys", withKeys.second);
    ASSERT_NE(withoutKeys.second, withKeys.second) << "\"Keys\" did not hide the keyboard";
    run.click(keysWithoutKeys);
    const auto again = restingBoard(run, "panel-3-board-with-keys-again", withoutKeys.second);
    ASSERT_EQ(again.second, withKeys.second) << "\"Keys\" did not show the keyboard again";

    // The panel open on the board, then "Keys" off and on: it sits on the board each time.
    run.click(editSoundWithKeys);
    expectSeated(run, "panel-4-open", withKeys.first, withKeys.second, "opened");
    run.click(keysWithKeys);
    expectSeated(run, "panel-5-without-keys", withoutKeys.first, withoutKeys.second, "without the keyboard");
    run.click(keysWithoutKeys);
    expectSeated(run, "panel-6-with-keys-again", withKeys.first, withKeys.second, "with the keyboard again");

    // "Pop" (at the header's right) opens the window; it is narrowed to 660 pixels.
    run.click({1047, 388});
    const auto soundWindow = pomwick::test::waitForWindow(run.display, soundWindowName.toRawUTF8(), patience);
    ASSERT_NE(soundWindow, 0u) << "\"Pop\" did not open the window \"" << soundWindowName << "\"";
    XWindowAttributes popped{};
    XGetWindowAttributes(run.display, soundWindow, &popped);
    const int narrow = 660;
    run.xdotool("windowsize " + juce::String(static_cast<juce::int64>(soundWindow)) + " " +
                juce::String(narrow) + " " + juce::String(popped.height));
    juce::Image narrowed, previous;
    PlayedApplication::poll(
        [&]
        {
            previous = narrowed;
            narrowed = pomwick::test::grabWindow(run.display, soundWindow);
            return narrowed.getWidth() == narrow && previous.getBounds() == narrowed.getBounds() &&
                   changedPixels(previous, narrowed, narrowed.getBounds()) == 0;
        });
    ASSERT_EQ(narrowed.getWidth(), narrow) << "the sound window was not narrowed";
    pomwick::test::savePicture(narrowed, stepFolder().getChildFile("panel-7-narrowed-window.png"));

    // "Dock" sits 51 pixels from the window's right edge (its 4-pixel border, the panel's header
    // cell 65 pixels from the panel's right, 37 wide) and 20 down: pressed with the pointer, it docks.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(run.display, soundWindow, DefaultRootWindow(run.display), 0, 0, &x, &y, &child);
    const auto dock = juce::Point<int>{x + narrow - 51, y + 20};
    run.xdotool("mousemove " + juce::String(dock.x) + " " + juce::String(dock.y) + " click 1");
    EXPECT_TRUE(PlayedApplication::poll(
        [&]
        {
            return pomwick::test::findWindow(run.display, DefaultRootWindow(run.display),
                                             soundWindowName.toRawUTF8()) == 0;
        }))
        << "\"Dock\", pressed in the narrowed window, did not dock the panel";
    expectSeated(run, "panel-8-docked", withKeys.first, withKeys.second, "docked again");
    EXPECT_TRUE(run.quit()) << "the application did not quit cleanly";
}

// The board's captions in a window's picture: the chalk of its letters (pale, grey-green) inside the
// green board's opening, in its four corners' bands. Where the frame hid them the corners show only
// wood or board.
struct BoardCorners
{
    juce::Rectangle<int> opening; // the green board's extent (editor coordinates)
    int topLeft = 0, bottomLeft = 0, bottomRight = 0;
};

bool captionBoardGreen(juce::Colour c)
{
    return c.getGreen() > c.getRed() + 10 && c.getBrightness() < 0.5f && c.getSaturation() > 0.2f;
}

bool captionChalk(juce::Colour c)
{
    const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
    return std::min({r, g, b}) > 130 && std::abs(r - g) < 40 && std::abs(g - b) < 40;
}

BoardCorners boardCorners(const juce::Image& image, juce::Rectangle<int> search)
{
    search = search.getIntersection(image.getBounds());
    // The opening: the rows and columns that are mostly board green.
    int left = search.getRight(), right = search.getX(), top = search.getBottom(), bottom = search.getY();
    for (int y = search.getY(); y < search.getBottom(); y += 2)
    {
        int first = -1, last = -1, n = 0;
        for (int x = search.getX(); x < search.getRight(); ++x)
            if (captionBoardGreen(image.getPixelAt(x, y)))
            {
                first = first < 0 ? x : first;
                last = x;
                ++n;
            }
        if (n > search.getWidth() / 2)
        {
            left = std::min(left, first);
            right = std::max(right, last + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    BoardCorners corners;
    if (right <= left || bottom <= top)
        return corners;
    corners.opening = {left, top, right - left, bottom - top};
    const int w = corners.opening.getWidth(), h = corners.opening.getHeight();
    const int band = std::max(12, std::min(h / 8, 40));
    const auto count = [&](juce::Rectangle<int> area)
    { return pomwick::test::countPixels(image, area, captionChalk); };
    corners.topLeft = count({left, top, w / 8, band});
    corners.bottomLeft = count({left, bottom - band, w / 8, band});
    corners.bottomRight = count({right - w / 8, bottom - band, w / 8, band});
    return corners;
}

// Whether the board (editor coordinates) spans a window of the given size: the picture shows the
// editor laid out at that size, not an earlier one.
bool drawnAtSize(juce::Rectangle<int> board, int width, int height)
{
    // At every size the board's opening is about 0.83 of the editor's width, centred.
    const double share = static_cast<double>(board.getWidth()) / width;
    return !board.isEmpty() && std::abs(share - 0.83) < 0.03 &&
           std::abs(board.getCentreX() - width / 2) < width / 20 && board.getBottom() > height / 2 &&
           board.getBottom() < height;
}

// The window resized from outside (as a window manager does) to hold an editor of `size`: the board's
// frame and the board picture inside it agree at every size the window allows, so the captions along
// the board's edges ("Draw", "DARKER", "SAMPLE TIME >") show in the picture at each.
TEST(EndToEnd, ATallWindowShowsTheBoardsCaptions)
{
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";
    run.shotWhen("board-first-look",
                 [](const juce::Image& image) { return image.isValid() && image.getWidth() >= editorWidth; });
    // The window's frame: its border on three sides and the title bar above (from the first picture).
    const auto origin = run.at({}).getPosition();
    const int borderX = 2 * origin.x;
    const int borderY = origin.y + origin.x;
    // At the screen's corner, so that the largest window lies wholly on the screen to be pictured.
    run.xdotool("windowmove --sync " + run.windowId() + " 0 0");
    const struct
    {
        int width, height;
    } sizes[] = {{960, 640}, {1180, 718}, {1180, 866}, {1400, 860}, {1888, 1392}};
    for (const auto& size : sizes)
    {
        const auto name = "board-" + juce::String(size.width) + "x" + juce::String(size.height);
        run.xdotool("windowsize --sync " + run.windowId() + " " + juce::String(size.width + borderX) + " " +
                    juce::String(size.height + borderY));
        BoardCorners corners;
        const auto image = run.shotWhen(
            name,
            [&](const juce::Image& picture)
            {
                if (run.editorSize() != juce::Rectangle<int>(0, 0, size.width, size.height))
                    return false;
                // Between the header and the keyboard row.
                corners =
                    boardCorners(picture, run.at({0, size.height / 3, size.width, size.height * 2 / 3 - 60}));
                return drawnAtSize(corners.opening - run.at({}).getPosition(), size.width, size.height) &&
                       corners.topLeft > 4 && corners.bottomLeft > 4 && corners.bottomRight > 4;
            });
        EXPECT_EQ(run.editorSize(), juce::Rectangle<int>(0, 0, size.width, size.height)) << name;
        EXPECT_TRUE(drawnAtSize(corners.opening - run.at({}).getPosition(), size.width, size.height))
            << name << ": the board is not drawn across the window (" << corners.opening.toString() << ")";
        EXPECT_GT(corners.topLeft, 4)
            << name << ": the status (\"Draw\") is hidden, board " << corners.opening.toString();
        EXPECT_GT(corners.bottomLeft, 4)
            << name << ": \"DARKER\" is hidden, board " << corners.opening.toString();
        EXPECT_GT(corners.bottomRight, 4)
            << name << ": \"SAMPLE TIME >\" is hidden, board " << corners.opening.toString();
        (void)image;
    }
    EXPECT_TRUE(run.quit(sizes[std::size(sizes) - 1].width)) << "the application did not quit cleanly";
}

// The sound panel's arrow keys after a Wave source is picked from the list that a press on its box
// opened: Right steps to the Object page (the keys are the panel's, not the box's), and the source
// stays as picked.
TEST(EndToEnd, AfterPickingAWaveSourceTheArrowKeysStepThePages)
{
    using pomwick::test::countPixels;
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";

    const auto panel = juce::Rectangle<int>{90, 380, 1000, 220};
    // The page left of where the list opened (a closed list may leave its picture there a while).
    const auto pageArea = juce::Rectangle<int>{100, 420, 860, 170};
    const auto plot = juce::Rectangle<int>{130, 450, 820, 120};
    const auto sourceBox = juce::Rectangle<int>{965, 410, 122, 26};
    const auto list = juce::Rectangle<int>{975, 450, 135, 130};
    // Before the panel: the window drawn, its keyboard row's white keys showing.
    const auto before =
        run.shotWhen("w1-before",
                     [&](const juce::Image& image) {
                         return countPixels(image, run.at({0, 660, 1180, 50}), near(0xffe8e7df, 12)) > 25000;
                     });
    run.click({1078, 624});
    const auto wavePage = run.shotWhen("w2-wave-page", [&](const juce::Image& image)
                                       { return changedPixels(before, image, run.at(panel)) > 50000; });
    ASSERT_GT(changedPixels(before, wavePage, run.at(panel)), 50000) << "\"Sound\" did not open the panel";

    // A press on "Wave source" opens its list over the plot (a window of its own, which the window's
    // picture shows as black or as the list); the next source is picked in it.
    run.click(sourceBox.getCentre());
    const auto listed = run.shotWhen("w3-source-list", [&](const juce::Image& image)
                                     { return changedPixels(wavePage, image, run.at(list)) > 8000; });
    ASSERT_GT(changedPixels(wavePage, listed, run.at(list)), 8000) << "the Wave source list did not open";
    run.xdotool("key Down Return");
    const auto picked = run.shotWhen("w4-source-picked", [&](const juce::Image& image)
                                     { return changedPixels(wavePage, image, run.at(plot)) > 1000; });
    ASSERT_GT(changedPixels(wavePage, picked, run.at(plot)), 1000)
        << "the preview did not show the new source";

    // (Without a window manager the closed list leaves the display's focus nowhere: it goes back to
    // the window, as a window manager gives it back.)
    run.xdotool("windowfocus --sync " + run.windowId());
    run.xdotool("key Right");
    const auto objectPage = run.shotWhen("w5-object-page", [&](const juce::Image& image)
                                         { return changedPixels(picked, image, run.at(pageArea)) > 20000; });
    EXPECT_GT(changedPixels(picked, objectPage, run.at(pageArea)), 20000) << "Right did not step the page";
    run.xdotool("key Left");
    const auto back = run.shotWhen("w6-wave-page-again", [&](const juce::Image& image)
                                   { return changedPixels(picked, image, run.at(pageArea)) < 500; });
    EXPECT_LT(changedPixels(picked, back, run.at(sourceBox)), 30) << "the keys changed the Wave source";
    EXPECT_TRUE(run.quit());
}

// The window's first picture with the preset pill drawn (the editor's place in the window is taken
// from it).
juce::Image openedWindow(PlayedApplication& run, const juce::String& name)
{
    return run.shotWhen(
        name,
        [&](const juce::Image& image) {
            return pomwick::test::countPixels(image, run.at({520, 36, 236, 20}), near(0xffe8e7df, 6)) > 3000;
        });
}

// A top-level window shown now, found by its name (0 when none is).
Window shownWindow(const juce::String& name)
{
    juce::ChildProcess search;
    if (!search.start(juce::StringArray{"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}))
        return 0;
    const auto output = search.readAllProcessOutput();
    search.waitForProcessToFinish(10000);
    return static_cast<Window>(output.trim().upToFirstOccurrenceOf("\n", false, false).getLargeIntValue());
}

// Save a preset by typing its name into the dialog that "Save preset..." opens (the presets menu, as
// a person uses it with the keys), and find it in the presets menu after a restart.
TEST(EndToEnd, APresetSavedByTypingItsNameIsInThePresetMenuAfterARestart)
{
    using pomwick::test::countPixels;
    pomwick::test::TemporaryHome home;
    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";
    const auto first = openedWindow(run, "preset-1-first-look");

    // A sound of its own (a stroke on the board), so that the pill can name the preset.
    const auto board = juce::Rectangle<int>{110, 385, 960, 180};
    std::vector<juce::Point<int>> stroke;
    for (int i = 0; i <= 16; ++i)
        stroke.push_back({250 + i * 30, 450 + static_cast<int>(40.0 * std::cos(i * 0.7))});
    run.drag(stroke);
    // (The pill then names the changed sound with a "*".)
    const auto pill = run.at({545, 38, 195, 16});
    const auto drawn = run.shotWhen("preset-2-drawn",
                                    [&](const juce::Image& image) {
                                        return changedPixels(first, image, run.at(board)) > 1000 &&
                                               changedPixels(first, image, pill) > 40;
                                    });

    // The presets menu; "Save preset..." is the fourth item from its end.
    const auto menuArea = juce::Rectangle<int>{560, 70, 270, 300};
    run.clickUntil({642, 46}, "preset-3-menu",
                   [&](const juce::Image& image)
                   { return changedPixels(drawn, image, run.at(menuArea)) > 8000; });
    run.xdotool("key Up Up Up Up Return");
    // The dialog: paper in the middle of the window, with the caret in its field.
    const auto dialogArea = juce::Rectangle<int>{440, 300, 300, 160};
    const auto asking =
        run.shotWhen("preset-4-dialog", [&](const juce::Image& image)
                     { return countPixels(image, run.at(dialogArea), near(0xffe8e7df, 8)) > 20000; });
    ASSERT_GT(countPixels(asking, run.at(dialogArea), near(0xffe8e7df, 8)), 20000) << "no dialog";
    run.xdotool("type --delay 60 'Night Owl'");
    const auto typed = run.shotWhen("preset-5-typed", [&](const juce::Image& image)
                                    { return changedPixels(asking, image, run.at(dialogArea)) > 100; });
    EXPECT_GT(changedPixels(asking, typed, run.at(dialogArea)), 100)
        << "the typed name did not show in the field";
    run.xdotool("key Return");

    const auto preset =
        juce::File(home.data().string())
            .getChildFile("OvelkinStudios/OvkPomwickTumblet/Presets/User/My sounds/Night Owl.ovpreset.json");
    EXPECT_TRUE(PlayedApplication::poll([&] { return preset.existsAsFile(); }))
        << "no preset saved as \"Night Owl\"";
    // The pill names the saved preset.
    const auto named = run.shotWhen(
        "preset-6-named", [&](const juce::Image& image)
        { return changedPixels(drawn, image, pill) > 40 && changedPixels(first, image, pill) > 40; });
    EXPECT_GT(changedPixels(drawn, named, pill), 40) << "the pill does not name the saved preset";
    ASSERT_TRUE(run.quit());

    // Again: step to the next preset, then pick "My sounds" > "Night Owl" in the menu (the fifth
    // item from its end is the "My sounds" submenu): the pill names it as after the save.
    ASSERT_TRUE(run.start(600000)) << "the second start showed no window";
    const auto again = openedWindow(run, "preset-7-again");
    const auto stepped =
        run.clickUntil({757, 46}, "preset-8-stepped",
                       [&](const juce::Image& image) { return changedPixels(again, image, pill) > 40; });
    ASSERT_GT(changedPixels(again, stepped, pill), 40) << "\">\" did not step";
    run.clickUntil({642, 46}, "preset-9-menu",
                   [&](const juce::Image& image)
                   { return changedPixels(stepped, image, run.at(menuArea)) > 8000; });
    run.xdotool("key Up Up Up Up Up Right");
    pause(500ms);
    run.xdotool("key Return");
    const auto chosen = run.shotWhen("preset-10-chosen", [&](const juce::Image& image)
                                     { return changedPixels(named, image, pill) < 10; });
    EXPECT_LT(changedPixels(named, chosen, pill), 10)
        << "\"Night Owl\" was not in the presets menu after the restart";
    EXPECT_TRUE(run.quit());
}

// Add a damaged sound through "Add sound..." (the object menu's last item) in the paper chooser,
// which opens in the Music folder: the refusal shows in the header's notice.
TEST(EndToEnd, ADamagedSoundAddedThroughTheObjectMenuSaysWhyInTheWindow)
{
    using pomwick::test::countPixels;
    pomwick::test::TemporaryHome home;
    const auto music = juce::File(home.root().string()).getChildFile("Music");
    ASSERT_TRUE(music.createDirectory());
    juce::MemoryBlock noise(100 * 1024);
    juce::Random(11).fillBitsRandomly(noise.getData(), noise.getSize());
    ASSERT_TRUE(music.getChildFile("bad.wav").replaceWithData(noise.getData(), noise.getSize()));

    PlayedApplication run;
    ASSERT_NE(run.display, nullptr) << "no display";
    ASSERT_TRUE(run.start(600000)) << "the JACK server did not start or the window never appeared";
    const auto first = openedWindow(run, "import-1-first-look");
    const juce::String chooserName = "Add a sound to the drawer";
    const auto menuArea = juce::Rectangle<int>{150, 130, 240, 60};
    run.clickUntil({240, 113}, "import-2-menu",
                   [&](const juce::Image& image)
                   { return changedPixels(first, image, run.at(menuArea)) > 3000; });
    run.xdotool("key Up Return");
    juce::Rectangle<int> chooser;
    PlayedApplication::poll(
        [&]
        {
            chooser = PlayedApplication::screenBounds(run.display, chooserName);
            return !chooser.isEmpty();
        });
    ASSERT_FALSE(chooser.isEmpty()) << "\"Add sound...\" opened no chooser";
    // The file list's first row, bad.wav (the only file in the folder it opens in), once it shows:
    // ink on the list's paper (the chooser lies over the window, so the window's picture shows it).
    const auto row = chooser.getPosition() + juce::Point<int>{76, 83};
    const auto rowArea = juce::Rectangle<int>{40, 74, 120, 18};
    const auto chooserWindow = shownWindow(chooserName);
    juce::Image listed;
    PlayedApplication::poll(
        [&]
        {
            listed = pomwick::test::grabWindow(run.display, chooserWindow);
            return listed.isValid() && countPixels(listed, rowArea, near(0xff334348, 60)) > 20 &&
                   countPixels(listed, rowArea, near(0xfffffdf5, 12)) > 500;
        });
    ASSERT_TRUE(listed.isValid()) << "no picture of the chooser";
    pomwick::test::savePicture(listed, run.folder.getChildFile("import-3-chooser.png"));
    ASSERT_GT(countPixels(listed, rowArea, near(0xff334348, 60)), 20) << "the chooser does not list bad.wav";
    // The notice's line: its grey small print on its paper, where the artwork has neither.
    const auto notice = juce::Rectangle<int>{365, 76, 440, 20};
    const auto noticeInk = [](juce::Colour c)
    { return c.getSaturation() < 0.2f && c.getBrightness() > 0.3f && c.getBrightness() < 0.7f; };
    const auto noticePaper = near(0xffe8e7df, 24);
    const int inkBefore = countPixels(first, run.at(notice), noticeInk);
    run.xdotool("mousemove " + juce::String(row.x) + " " + juce::String(row.y) +
                " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(PlayedApplication::poll(
        [&] { return PlayedApplication::screenBounds(run.display, chooserName).isEmpty(); }))
        << "the chooser did not take the file";
    const auto refused =
        run.shotWhen("import-4-refused",
                     [&](const juce::Image& image)
                     {
                         return countPixels(image, run.at(notice), noticeInk) > inkBefore + 150 &&
                                countPixels(image, run.at(notice), noticePaper) > 1500;
                     });
    EXPECT_GT(countPixels(refused, run.at(notice), noticeInk), inkBefore + 150)
        << "the refusal of bad.wav does not show in the window";
    EXPECT_GT(countPixels(refused, run.at(notice), noticePaper), 1500) << "the notice has no paper under it";
    EXPECT_TRUE(run.quit());
}
} // namespace
