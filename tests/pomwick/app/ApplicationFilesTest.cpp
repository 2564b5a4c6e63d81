// The application's own files, as a careless or hostile user leaves them: no damaged file stops a
// start, nothing the user had is lost, every refusal is said; a quit signal or a kill during a save
// loses nothing either. Each case runs the real application against the test's virtual display.
#include "ovk/files/SettingsFile.h"
#include "ovk/ui/Locations.h"
#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/state/StoredSessionText.h"
#include "pomwick_test/AudioFiles.h"
#include "pomwick_test/DamagedFiles.h"
#include "pomwick_test/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int editorWidth = 1180;
constexpr int editorHeight = 718;

std::string shellOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// Polls `done` every `step` until it holds or `limit` has passed.
template<typename Condition>
bool waitFor(Condition&& done, std::chrono::milliseconds limit, std::chrono::milliseconds step = 50ms)
{
    const auto end = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// One run of the application, its standard output and error in a file.
class Application
{
public:
    explicit Application(const fs::path& folder)
        // The process's own number in the name: the suite runs this file's tests side by side, in
        // processes of their own, and each counts its runs from one.
        : log(folder / ("application-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".log"))
    {
        fs::create_directories(folder);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string program = POMWICK_APP;
        char* argv[] = {program.data(), nullptr};
        started = Clock::now();
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Application()
    {
        if (pid > 0 && !ended)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Waits for the window; the time it took from the start.
    std::optional<std::chrono::milliseconds> window(std::chrono::milliseconds limit = 5000ms)
    {
        const bool shown = waitFor(
            [&]
            {
                const auto found = shellOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                               " --name '^Pomwick Tumblet$' 2>/dev/null");
                windowId = found.substr(0, found.find('\n'));
                return !windowId.empty() || !running();
            },
            limit);
        if (!shown || windowId.empty())
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    }

    bool running()
    {
        if (ended)
            return false;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
        {
            ended = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : killedBy(WTERMSIG(status));
        }
        return !ended;
    }

    // The largest resident set so far, in MB.
    long peakMegabytes() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return std::atol(line.c_str() + 6) / 1024;
        return -1;
    }

    void signal(int number) const { ::kill(pid, number); }

    // What a process ended by a signal it did not answer gives.
    static constexpr int killedBy(int signal) { return 1000 + signal; }

    // The exit status (`killedBy` for a process the signal ended), or -1 when it did not end.
    int end(int number, std::chrono::milliseconds limit = 30000ms)
    {
        signal(number);
        waitFor([&] { return !running(); }, limit);
        return ended ? exitStatus : -1;
    }

    std::string output() const { return pomwick::test::fileBytes(log); }

    // Where the editor's top-left corner lies in the window (below the title bar, inside the frame).
    std::pair<int, int> editorOrigin() const
    {
        const auto geometry = shellOutput("xdotool getwindowgeometry --shell " + windowId);
        const auto value = [&](const std::string& key)
        {
            const auto at = geometry.find(key + "=");
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
        };
        const int border = (value("WIDTH") - editorWidth) / 2;
        return {border, value("HEIGHT") - border - editorHeight};
    }

    // A drag across the chalkboard with the first button: a new sketch, a change of the sound.
    void drawOnTheBoard() const
    {
        const auto [left, top] = editorOrigin();
        std::string command = "xdotool";
        for (int i = 0; i <= 24; ++i)
        {
            const int x = left + 200 + i * 25;
            const int y = top + 470 + static_cast<int>(50.0 * std::sin(i * 0.5));
            command += " mousemove --window " + windowId + " " + std::to_string(x) + " " + std::to_string(y) +
                       (i == 0 ? " mousedown 1" : "") + " sleep 0.02";
        }
        shellOutput(command + " mouseup 1");
    }

    void moveWindow(int x, int y) const
    {
        shellOutput("xdotool windowmove " + windowId + " " + std::to_string(x) + " " + std::to_string(y));
    }

private:
    static inline int runs = 0;
    fs::path log;
    pid_t pid = -1;
    Clock::time_point started;
    std::string windowId;
    bool ended = false;
    int exitStatus = -1;
};

fs::path testFolder()
{
    const char* root = std::getenv("POMWICK_TEST_ROOT");
    return fs::path(root != nullptr ? root : fs::temp_directory_path().string()) / "application-files";
}

std::string propertiesText(std::initializer_list<std::pair<const char*, juce::String>> values)
{
    juce::XmlElement root("PROPERTIES");
    for (const auto& [key, value] : values)
    {
        auto* element = root.createNewChildElement("VALUE");
        element->setAttribute("name", key);
        element->setAttribute("val", value);
    }
    return root.toString().toStdString();
}

fs::path settingsPath()
{
    return fs::path(ovk::ui::Locations::applicationSupportFolder().getFullPathName().toStdString()) /
           "Pomwick Tumblet.settings";
}

juce::String storedSound(const fs::path& settings)
{
    return ovk::files::SettingsFile(juce::File(juce::String(settings.string())), "settings file", false, true)
        .getValue("filterState");
}

// A session unlike the opening sound: a drawer object and a root note.
juce::MemoryBlock aSession()
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = PomwickProcessor::createForApplication();
    const auto token = processor->stageDrawerSource(6);
    EXPECT_TRUE(token && processor->revealDrawerChoice(*token).succeeded());
    auto patch = processor->patch();
    patch.rootNote = 53;
    EXPECT_TRUE(processor->publish(patch, 0, true).succeeded());
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    return state;
}

std::vector<fs::path> keptBeside(const fs::path& file)
{
    std::vector<fs::path> kept;
    const auto prefix = file.stem().string() + " (unreadable ";
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            kept.push_back(entry.path());
    return kept;
}

struct FileUnderTest
{
    std::string name;
    fs::path (*path)();
    std::string good;
    bool onlyRead; // the legacy file: never moved or written
};
} // namespace

TEST(ApplicationFiles, NoDamagedFileStopsTheStartOrIsLostAndEachRefusalIsSaid)
{
    const auto session = aSession().toBase64Encoding();
    const FileUnderTest files[] = {
        {"settings", settingsPath,
         propertiesText({{"filterState", session}, {"windowX", "100"}, {"windowY", "90"}}), false},
        {"editor preferences",
         []
         {
             return fs::path(ovk::ui::EditorPreferences::defaultSettingsFile("Pomwick Tumblet")
                                 .getFullPathName()
                                 .toStdString());
         },
         propertiesText({{"reducedMotion", "1"}}), false},
        {"legacy scale file",
         []
         {
             return fs::path(ovk::ui::Locations::userLibraryFolder().getFullPathName().toStdString()) /
                    "Ovelkin Studios/Preferences/TrevanePlugins.settings";
         },
         propertiesText({{"Pomwick Tumblet_scale", "1.25"}}), true},
    };
    struct Case
    {
        std::string name;
        pomwick::test::DamagedFile::Kind kind;
        std::function<void(const fs::path&, const std::string&)> make;
        bool storedSound; // a damaged stored sound in a good settings file
    };
    std::vector<Case> cases;
    for (const auto& damaged : pomwick::test::damagedFiles())
        cases.push_back({damaged.name, damaged.kind, damaged.make, false});
    for (const char* size : {"-1.AAAA", "2147483647.AAAA", "99999999999999.AAAA"})
        cases.push_back({std::string("stored sound ") + size, pomwick::test::DamagedFile::Kind::unreadable,
                         [size](const fs::path& at, const std::string&) {
                             pomwick::test::writeBytes(at, propertiesText({{"filterState", size}}));
                         },
                         true});

    // A start is allowed 5 s, or on a machine so busy that a start with good files takes longer, three
    // times that: the faults this guards kept the window away for 40 s or for ever, or ended the start.
    const auto limit = [&]
    {
        pomwick::test::TemporaryHome home;
        for (const auto& file : files)
            pomwick::test::writeBytes(file.path(), file.good);
        Application app(testFolder());
        const auto shown = app.window(60000ms);
        EXPECT_TRUE(shown.has_value()) << app.output();
        app.end(SIGTERM);
        std::cout << "with good files: window after " << shown.value_or(0ms).count() << " ms\n";
        return std::max<std::chrono::milliseconds>(5000ms, shown.value_or(0ms) * 3);
    }();

    for (const auto& file : files)
        for (const auto& c : cases)
        {
            if (c.storedSound && file.name != "settings")
                continue;
            SCOPED_TRACE(file.name + ", " + c.name);
            pomwick::test::TemporaryHome home;
            const auto path = file.path();
            c.make(path, file.good);
            const auto before = pomwick::test::fileBytes(path);

            Application app(testFolder());
            const auto shown = app.window(limit);
            ASSERT_TRUE(shown.has_value()) << "no window within " << limit.count() << " ms\n" << app.output();
            const auto peak = app.peakMegabytes();
            EXPECT_LT(peak, 400);
            const auto quitting = Clock::now();
            EXPECT_EQ(app.end(SIGTERM), 128 + SIGTERM) << app.output();
            std::cout
                << file.name << ", " << c.name << ": window after " << shown->count() << " ms, " << peak
                << " MB at most, ended "
                << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quitting).count()
                << " ms after the signal\n";
            const auto said = app.output();

            if (c.storedSound)
            {
                fs::path kept;
                for (const auto& entry : fs::directory_iterator(path.parent_path()))
                    if (entry.path().filename().string().rfind("Refused session ", 0) == 0)
                        kept = entry.path();
                ASSERT_FALSE(kept.empty());
                EXPECT_EQ(pomwick::test::fileBytes(kept), c.name.substr(13)) << "kept as it was stored";
                EXPECT_NE(said.find("kept as \"" + kept.string() + "\""), std::string::npos) << said;
                continue;
            }
            switch (c.kind)
            {
            case pomwick::test::DamagedFile::Kind::unreadable:
                if (file.onlyRead)
                {
                    EXPECT_EQ(pomwick::test::fileBytes(path), before) << "the legacy file is never written";
                    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
                }
                else
                {
                    const auto kept = keptBeside(path);
                    ASSERT_EQ(kept.size(), 1u);
                    EXPECT_EQ(pomwick::test::fileBytes(kept[0]), before);
                    EXPECT_NE(said.find("kept as \"" + kept[0].string() + "\""), std::string::npos) << said;
                }
                break;
            case pomwick::test::DamagedFile::Kind::special:
                EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
                EXPECT_NE(said.find(path.string() + "\" is not a regular file"), std::string::npos) << said;
                break;
            case pomwick::test::DamagedFile::Kind::readable:
                EXPECT_TRUE(fs::is_symlink(path)) << "written through the link";
                EXPECT_TRUE(fs::is_regular_file(fs::read_symlink(path)));
                EXPECT_EQ(said.find("could not be read"), std::string::npos) << said;
                break;
            }
        }
}

TEST(ApplicationFiles, AChangeIsStoredWhenAQuitSignalEndsTheApplicationAndSoonAfterItIsMade)
{
    pomwick::test::TemporaryHome home;
    const auto opening = aSession().toBase64Encoding();
    ASSERT_TRUE(opening.isNotEmpty());

    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL})
    {
        SCOPED_TRACE(strsignal(signal));
        pomwick::test::writeBytes(settingsPath(), propertiesText({{"filterState", opening}}));
        Application app(testFolder());
        ASSERT_TRUE(app.window(60000ms).has_value()) << app.output();
        app.drawOnTheBoard();
        // Saved soon after the change, so that even a kill keeps it.
        ASSERT_TRUE(waitFor([&] { return storedSound(settingsPath()) != opening; }, 10000ms))
            << "the change was not saved on its own";
        const auto drawn = storedSound(settingsPath());
        EXPECT_EQ(app.end(signal), signal == SIGKILL ? Application::killedBy(SIGKILL) : 128 + signal)
            << app.output();
        // A quit saves the sound once more on the way out: the same drawing, whole.
        const auto stored = storedSound(settingsPath());
        EXPECT_TRUE(pomwick::state::StoredSessionText::isWhole(stored));
        EXPECT_TRUE(stored == drawn) << "the drawing was lost";
    }
}

namespace
{
// A session near the state blob's limit: an A/B pair of two imported 30-second recordings.
juce::MemoryBlock aLargeSession(const fs::path& folder)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = PomwickProcessor::createForApplication();
    for (int n = 0; n < 2; ++n)
    {
        const auto wav = juce::File(juce::String((folder / ("long-" + std::to_string(n) + ".wav")).string()));
        pomwick::test::AudioFileSpec format;
        format.channels = 2;
        format.frames = 1440000;
        format.sample = [n](int c, juce::int64 i)
        { return pomwick::test::sineSample(220.0 * (n + 1) + c * 3.0, 48000.0, i, 0.4f); };
        EXPECT_TRUE(pomwick::test::writeAudioFile(wav, format));
        if (n == 1)
        {
            EXPECT_TRUE(processor->controlState().copyAb().succeeded());
        }
        processor->importFile(wav);
        EXPECT_TRUE(waitFor([&] { return !processor->importing(); }, 60000ms));
    }
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    return state;
}

std::vector<fs::path> temporaryFiles(const fs::path& settings)
{
    std::vector<fs::path> found;
    const auto prefix = "." + settings.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(settings.parent_path()))
    {
        const auto name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".tmp")
            found.push_back(entry.path());
    }
    return found;
}
} // namespace

// Rounds of change, quit and a kill at a random moment during the save that follows (a save is
// seen by its temporary file). The rounds are POMWICK_KILL_ROUNDS (100 for a thorough run by hand),
// 4 by default.
TEST(ApplicationFiles, AKillDuringASaveLeavesTheSettingsWholeAndNoTemporaryFileOutlivesTheNextStart)
{
    pomwick::test::TemporaryHome home;
    const char* asked = std::getenv("POMWICK_KILL_ROUNDS");
    const int rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 4;
    const auto session = aLargeSession(home.root());
    ASSERT_GT(session.getSize(), 10u * 1000 * 1000);
    const auto text = session.toBase64Encoding();
    pomwick::test::writeBytes(settingsPath(), propertiesText({{"filterState", text}}));
    std::cout << "stored sound: " << session.getSize()
              << " bytes, settings file: " << fs::file_size(settingsPath()) << " bytes\n";
    const auto saving = [] { return !temporaryFiles(settingsPath()).empty(); };

    // How long a save takes here: from its temporary file's making to its renaming.
    std::chrono::microseconds saveTime{};
    {
        Application app(testFolder());
        ASSERT_TRUE(app.window(60000ms).has_value()) << app.output();
        app.moveWindow(60, 60);
        ASSERT_TRUE(waitFor(saving, 10000ms, 1ms)) << "no save after the window moved";
        const auto began = Clock::now();
        ASSERT_TRUE(waitFor([&] { return !saving(); }, 10000ms, 1ms));
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
        app.end(SIGKILL);
    }
    std::cout << "a save takes about " << saveTime.count() / 1000 << " ms\n";

    std::mt19937 random(62);
    int leftBehind = 0;
    int killedSaves = 0;
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto leftovers = temporaryFiles(settingsPath());
        leftBehind += static_cast<int>(leftovers.size());
        Application app(testFolder());
        ASSERT_TRUE(app.window(60000ms).has_value()) << app.output();
        for (const auto& leftover : leftovers)
            EXPECT_FALSE(fs::exists(leftover)) << leftover << " outlived the start";

        // The change: the window moves away from its stored place, saved soon after; every other round
        // a quit saves it at once.
        const auto storedX = ovk::files::SettingsFile(juce::File(juce::String(settingsPath().string())),
                                                      "settings file", false, true)
                                 .getIntValue("windowX");
        app.moveWindow(storedX == 100 ? 300 : 100, 80 + round % 5 * 30);
        // A quit may come before the move has reached the application: then it has nothing to save.
        const bool quitting = round % 2 == 0;
        if (quitting)
            app.signal(SIGTERM);
        EXPECT_TRUE(waitFor([&] { return saving() || (quitting && !app.running()); }, 10000ms, 1ms))
            << "no save after the change";
        killedSaves += saving() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(0, saveTime.count())(random)));
        app.end(SIGKILL);

        const auto stored = storedSound(settingsPath());
        ASSERT_TRUE(pomwick::state::StoredSessionText::isWhole(stored))
            << "the settings file does not read back whole";
        ASSERT_TRUE(stored == text) << "the stored sound changed";
    }
    Application last(testFolder());
    ASSERT_TRUE(last.window(60000ms).has_value()) << last.output();
    const auto leftovers = temporaryFiles(settingsPath());
    EXPECT_TRUE(leftovers.empty()) << leftovers.front() << " outlived the start";
    std::cout << rounds << " rounds, " << killedSaves << " kills during a save, " << leftBehind
              << " temporary files left by kills, each removed at the next start\n";
}
