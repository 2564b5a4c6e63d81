#include "ControlStateFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>
#include <vector>

// Many threads use the public operations at once while a stand-in audio thread adopts and retires
// published sounds. Every call must return, and the history must stay walkable afterwards.
TEST(ControlStateStress, ConcurrentOperationsNeitherDeadlockNorCorruptTheHistory)
{
    ControlStateFixture f;
    std::atomic<bool> stop{false};

    // Holds pointers to the tree's own atomics, so acquire() reads whatever the workers have just
    // written. The control numbers fill it from the front, and the last entry is kept for the
    // master trim, which has no number.
    pomwick::ParamSnapshot::RawValues raw{};
    for (std::size_t n = 0; n < pomwick::control::numberCount; ++n)
        raw[n] = f.host.tree.getRawParameterValue(pomwick::control::rowOfNumber(n)->id);
    raw.back() = f.host.tree.getRawParameterValue("masterTrim");
    std::thread audio(
        [&]
        {
            pomwick::ParamSnapshot current{};
            while (!stop.load())
            {
                f.publication.acquire(current, raw);
                // Answers that no patch is still being played, so replaced ones can be retired at
                // once. Without this the slots would run out and publishes would be refused
                // instead of exercised.
                f.publication.retireUnused([](const pomwick::Patch*) { return false; });
                std::this_thread::yield();
            }
        });

    constexpr int threads = 6;
    constexpr int iterations = 400;
    // Each ID must be known to pomwick::sound::find, as its result is dereferenced below without a
    // check.
    const char* ids[] = {"pace", "texture", "tail", "bodyCutoff", "sampleGain", "balance"};
    std::vector<std::future<void>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::async(
            std::launch::async,
            [&, t]
            {
                // A fixed seed per thread repeats the same choices in every run. The interleaving
                // of the threads still varies.
                std::mt19937 random(static_cast<std::uint32_t>(t + 1));
                auto& s = f.s();
                for (int i = 0; i < iterations; ++i)
                {
                    const auto* id = ids[random() % std::size(ids)];
                    // Adds 0 to 49 to the row's minimum, which for texture means 25 to 74. For
                    // pace this can pass the maximum of 16, so values out of range are part of the
                    // mix.
                    const float value = pomwick::sound::find(id)->minimum + static_cast<float>(random() % 50);
                    // Cases 0 and 1 share a body, so a committed edit comes up twice as often as
                    // each other operation. Only 11 is left for the default.
                    switch (random() % 12)
                    {
                    case 0:
                    case 1:
                    {
                        const auto edit = s.beginUiEdit();
                        s.previewUiParameter(edit, id, value);
                        s.previewUiParameter(edit, id, value + 1.0f);
                        s.commitUiEdit(edit);
                        break;
                    }
                    case 2:
                    {
                        const auto edit = s.beginUiEdit();
                        s.previewUiParameter(edit, id, value);
                        s.cancelUiEdit(edit);
                        break;
                    }
                    case 3:
                        s.undo();
                        break;
                    case 4:
                        s.redo();
                        break;
                    case 5:
                    {
                        // The sketch is read and written back in separate calls, so another worker
                        // may change the sound in between. That overlap is wanted here.
                        auto sketch = s.patch().sketch;
                        sketch.count = static_cast<std::uint16_t>(random() % 8);
                        sketch.seed = random();
                        s.edit(sketch);
                        break;
                    }
                    case 6:
                        s.loadFactoryPreset(random() % 2);
                        break;
                    case 7:
                    {
                        const auto session = s.beginSessionEdit();
                        // Gives whole numbers from -12 to 11.
                        s.previewSessionValue(session, static_cast<float>(random() % 24) - 12.0f);
                        s.commitSessionEdit(session);
                        break;
                    }
                    case 8:
                        s.parameter(id, value);
                        break;
                    case 9:
                        s.collect();
                        break;
                    case 10:
                    {
                        const auto edit = s.beginUiEdit();
                        auto sketch = s.patch().sketch;
                        sketch.count = 1;
                        s.editUiSketch(edit, sketch);
                        s.commitUiEdit(edit);
                        break;
                    }
                    default:
                    {
                        const auto o = s.observe();
                        EXPECT_FALSE(o.label.isEmpty());
                        break;
                    }
                    }
                }
            }));
    for (auto& w : workers)
        ASSERT_EQ(w.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "an operation deadlocked";
    // Set only after the workers are done, so that slots keep being freed for as long as they
    // publish.
    stop.store(true);
    audio.join();

    // The history is intact: it can be walked to both ends and back, each step republishing a sound.
    int undos = 0;
    // The cap of 100 lets the test end even if a damaged history always offers one more undo. The
    // check for canUndo() below then tells a real end from a stop at the cap.
    while (f.s().canUndo() && undos < 100)
    {
        f.s().undo();
        ++undos;
    }
    EXPECT_LE(undos, 30);
    EXPECT_FALSE(f.s().canUndo());
    int redos = 0;
    while (f.s().canRedo() && redos < 100)
    {
        f.s().redo();
        ++redos;
    }
    EXPECT_EQ(redos, undos);
    EXPECT_FALSE(f.s().canRedo());
    // A new edit after the walk shows that the control state still records steps and writes
    // values.
    f.click("pace", 16.0f);
    EXPECT_TRUE(f.s().canUndo());
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 16.0f);
}
