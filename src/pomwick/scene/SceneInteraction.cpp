/*
 * Ties the mascot's motion to the processor's cues and sound changes. A request (beginDrawer,
 * startSlate or audition) saves the pose on screen, ends whatever competes with it and sets up one
 * exchange or gesture. advance then matches the reported cue id against the stored ones to drive
 * that motion's clock, with frame time as the fallback for the exchanges. A drawer choice is
 * revealed, or a slate choice returned, at a set point of its exchange. Queued requests start late
 * in advance, after the clocks have moved.
 */
#include "pomwick/scene/SceneInteraction.h"

#include "pomwick/model/BodySourceChoice.h"
#include "pomwick/model/ControlHistory.h"

#include <algorithm>
#include <cmath>

namespace pomwick::scene
{
namespace
{
// The drawer index a patch shows: its own, else its source's object index; -1 without a source.
int objectIndexOf(const Patch& patch)
{
    if (patch.source == nullptr)
        return -1;
    return patch.drawerIndex >= 0 ? patch.drawerIndex : patch.source->objectIndex;
}

// Where a follow-up may start while the scene's own drawer exchange runs: the swap is done and the
// mascot is on its way back.
constexpr float followUpAfterExchange = 0.12f + 0.4f + 0.2f + 0.65f + 0.05f;
constexpr float waitForSlateCue = 0.12f; // seconds the slate holds at the slate for its cue
// A second click on the same object within this time is a quick repeat, even if no cue is
// sounding.
constexpr auto repeatWithin = std::chrono::milliseconds(320);
} // namespace

SceneInteraction::Presentation::Presentation()
{
    // Performance controls read 0 until the first frame replaces the whole observation.
    observation.snapshot.controls.fill(0.0f);
}

SceneInteraction::SceneInteraction(PomwickProcessor& p) : processor(p)
{
    // Recording the present sound and generation keeps the first advance from treating them as a
    // change.
    takeSource(processor.patch());
    seenGeneration = processor.stateGeneration.load();
}

SceneInteraction::~SceneInteraction()
{
    // A choice still staged would otherwise stay with the processor after the scene is gone.
    cancelDrawerChoice();
}

// Records which sound the scene shows. Code here that changes the sound itself must call this, or
// the next advance takes the change for a foreign one and starts another exchange.
void SceneInteraction::takeSource(const Patch& patch)
{
    lastSource = patch.source;
    currentIndex = objectIndexOf(patch);
}

void SceneInteraction::stopSlate()
{
    slate.running = false;
    slate.due = false;
    slate.applied = false;
    slate.elapsed = 0.0f;
}

void SceneInteraction::stopExchange()
{
    exchange.elapsed = 0.0f;
    exchange.mode = Exchange::idle;
}

void SceneInteraction::restGesture()
{
    playback.stop();
    auditionCueId = 0;
}

void SceneInteraction::cancelDrawerChoice()
{
    // Once the choice is revealed nothing is pending, so an exchange on its way back keeps
    // running.
    if (!drawerPending)
        return;
    processor.cancelDrawerChoice(drawerToken);
    drawerPending = false;
    stopExchange();
    swapDue = false;
    drawerCueId = 0;
    drawerExchangeOurs = false;
}

bool SceneInteraction::busy() const
{
    // An exchange that advance began for a sound changed elsewhere does not make the scene busy.
    return slate.running || (drawerExchangeOurs && exchange.mode == Exchange::drawer);
}

SceneInteraction::Presentation SceneInteraction::advance(float dt, bool reducedMotion, bool editing)
{
    // Kept for requestSlate and endSlateIfStale, which compare editing now with editing at the
    // request.
    editingNow = editing;
    // A frame that is not a number, negative or long still steps by 0..0.1 s.
    const float d = dt > 0.0f ? std::min(dt, 0.1f) : 0.0f;
    callSeconds = callSeconds >= 0.0f ? std::min(callSeconds + d, 2.0f) : 0.0f;

    processor.collect();
    Presentation p;
    p.frame = processor.frame();
    p.observation = processor.observation();

    // A newer sound choice overtook the staged drawer choice.
    if (drawerPending && !processor.drawerChoiceCurrent(drawerToken))
    {
        cancelDrawerChoice();
        queue.clear();
    }

    // Follow-ups do not outlive a whole-sound change, reduced motion or the Wave layer.
    const auto generation = processor.stateGeneration.load();
    if (generation != seenGeneration)
    {
        seenGeneration = generation;
        queue.clear();
    }
    else if (!queue.empty())
    {
        if (reducedMotion)
            queue.clear();
        else if (!p.observation.snapshot.patch.waveLayer)
            std::erase_if(queue, [](const FollowUp& f) { return !f.drawer; });
    }

    // The sound changed under the scene: carry what is on screen away and bring the new object out.
    if (p.observation.snapshot.patch.source != lastSource)
    {
        queue.clear();
        drawerExchangeOurs = false;
        // The gesture already shows the auditioned sound, so no drawer exchange is played for it.
        if (p.observation.snapshot.patch.source == auditionSource && auditionCueId != 0)
        {
            stopExchange();
            swapDue = false;
        }
        else
        {
            // The pose must be read before elapsed and mode are reset, so that the new exchange
            // continues from what is on screen.
            const auto q = exchange.pose();
            exchange.from = q;
            if (q.outgoingAlpha > q.objectAlpha)
            {
                // The object still flying into the drawer is the one carried away next.
                exchange.from.objectX = q.outgoingX;
                exchange.from.objectY = q.outgoingY;
                exchange.from.objectScale = q.outgoingScale;
                exchange.from.objectAlpha = q.outgoingAlpha;
            }
            else
                exchange.outgoingIndex = currentIndex;
            exchange.elapsed = 0.0f;
            exchange.mode = Exchange::drawer;
            swapDue = false;
            auditionCueId = 0;
        }
        // This comes after the branch above because currentIndex must still name the previous
        // object when it becomes the outgoing one.
        takeSource(p.observation.snapshot.patch);
    }

    // Played notes cut a revealed exchange short.
    if (p.frame.starts != seenNoteStarts && !drawerPending && exchange.mode != Exchange::idle)
    {
        exchange.from = exchange.pose();
        exchange.elapsed = 0.0f;
        exchange.mode = Exchange::settle;
    }
    // Updated on every frame, so notes played while a choice was pending do not cut the exchange
    // once it is revealed.
    seenNoteStarts = p.frame.starts;

    const auto cue = CueFrame::decode(processor.cueState.load(), processor.cueLength.load());

    // The drawer exchange's clock follows its cue while it sounds.
    if (reducedMotion)
    {
        // Without motion no clock reaches the hand-over, so a pending choice is revealed in this
        // same frame.
        if (exchange.mode == Exchange::drawer)
            swapDue = true;
        stopExchange();
    }
    else if (static_cast<CueKind>(cue.kind) == CueKind::drawer && cue.active && cue.id == drawerCueId &&
             exchange.mode == Exchange::drawer)
    {
        // Taking the larger value keeps the exchange from stepping back when the cue reports an
        // earlier time than the frames have reached.
        exchange.elapsed = std::max(exchange.elapsed, std::max(cue.seconds, 0.0f) * Exchange::speed);
        if (exchange.elapsed >= Exchange::handOver)
            swapDue = true;
        if (exchange.elapsed >= Exchange::length)
            stopExchange();
    }
    else if (exchange.mode == Exchange::settle)
    {
        exchange.elapsed += d;
        if (exchange.elapsed >= Exchange::settleSeconds)
            stopExchange();
    }
    else if (exchange.mode == Exchange::drawer)
    {
        // Frame time carries the exchange on when its cue is not active, so the hand-over is still
        // reached.
        exchange.elapsed += Exchange::speed * d;
        if (exchange.elapsed >= Exchange::handOver)
            swapDue = true;
        if (exchange.elapsed >= Exchange::length)
            stopExchange();
    }

    // The new object leaves the drawer: its sound becomes current.
    if (drawerPending && swapDue)
    {
        // Clearing this first limits the reveal to one attempt, although swapDue is set again on
        // later frames past the hand-over.
        drawerPending = false;
        const auto revealed = processor.revealDrawerChoice(drawerToken);
        // The reveal can change the sound, so the observation is read again, and takeSource keeps
        // the next frame from seeing a foreign change.
        p.observation = processor.observation();
        takeSource(p.observation.snapshot.patch);
        if (!revealed.succeeded())
        {
            stopExchange();
            swapDue = false;
            drawerCueId = 0;
        }
        p.drawerRevealed = true;
    }

    if (auditionCueId == 0)
        playback.stop();
    playback.observe(cue);

    p.gestureActive = playback.state != GesturePlayback::idle;
    if (p.gestureActive && cue.id == auditionCueId && cue.active)
    {
        const float level = processor.cuePeak.load();
        p.cueLevel = std::isfinite(level) ? level : 0.0f;
        p.struck = cue.struck;
        // A cue reports its strike over many frames; remembering its id counts it once.
        if (cue.struck && cue.id != lastStruckId)
        {
            lastStruckId = cue.id;
            ++strikes;
        }
    }
    p.strikes = strikes;
    p.callSeconds = callSeconds;
    p.gesture = playback.current;

    // The slate's clock: it waits at the slate for its cue, then follows it.
    const auto dueTest = [this]
    {
        // The applied flag lets the choice come due once per request. This runs before endTest, so
        // a long frame that passes both points still delivers the choice.
        if (!slate.applied && slate.elapsed >= slate.until(3))
        {
            slate.due = true;
            slate.applied = true;
        }
    };
    const auto endTest = [this]
    {
        if (slate.elapsed >= slate.until(6))
        {
            slate.running = false;
            slate.elapsed = 0.0f;
        }
    };
    // Under reduced motion the choice comes due at once, unless it was already applied, and the
    // slate ends in the same frame.
    const auto finishAtOnce = [this]
    {
        if (!slate.applied)
            slate.due = true;
        slate.applied = true;
        slate.running = false;
        slate.elapsed = 0.0f;
    };
    if (cue.active && static_cast<CueKind>(cue.kind) == CueKind::slate && slateCueId != 0 &&
        cue.id == slateCueId)
    {
        slateCueSeen = true;
        if (slate.running)
        {
            // The cue is started at until(2), so its second 0 belongs to that point of the slate's
            // clock. The larger value prevents a step back.
            slate.elapsed =
                std::max(slate.elapsed, slate.until(2) + std::max(cue.seconds, 0.0f) * SlateExchange::speed);
            dueTest();
            endTest();
        }
    }
    else if (slateCueId != 0 && !slateCueSeen)
    {
        if (slate.running && reducedMotion)
            finishAtOnce();
        else if (slate.running)
        {
            slate.elapsed += SlateExchange::speed * d;
            // Holds the slate until its cue is reported, and takes back any overshoot from the
            // frame that started the cue. At 60 frames a second it holds for eight frames, then
            // runs on without the cue.
            if (slateWaited < waitForSlateCue)
                slate.elapsed = std::min(slate.elapsed, slate.until(2));
            dueTest();
            endTest();
        }
        slateWaited += d;
    }
    else if (slate.running)
    {
        // Reached before the cue has been started and again after it has sounded; frame time
        // drives both stretches.
        if (reducedMotion)
            finishAtOnce();
        else
        {
            slate.elapsed += SlateExchange::speed * d;
            dueTest();
            endTest();
        }
    }

    if (slate.due)
    {
        // The choice is returned in one frame only, and endSlateIfStale may still withdraw it.
        slate.due = false;
        p.slateChoice = slate.toWave;
    }
    endSlateIfStale(p);

    // The slate cue starts as the mascot reaches the slate.
    if (!reducedMotion && slate.running && slateCueId == 0 && slate.elapsed >= slate.until(2))
        slateCueId = processor.slateAction();

    // Ends the busy state once the exchange has finished or turned into a settle.
    if (exchange.mode != Exchange::drawer)
        drawerExchangeOurs = false;
    // The caller has not yet applied a choice returned in this frame, so a follow-up started now
    // would read the old wave.
    if (!p.slateChoice)
        startFollowUp(reducedMotion);

    p.slate = slate.pose();
    // A gesture hides a running slate, and a slate hides the drawer exchange. Requests therefore
    // stop the motions that would cover their own.
    p.scene = p.gestureActive ? p.gesture.pose : p.slate.running ? p.slate.pose : exchange.pose();
    return p;
}

// Ends the slate exchange when the sound it was requested for no longer holds.
void SceneInteraction::endSlateIfStale(Presentation& p)
{
    const bool choiceNow = p.slateChoice.has_value();
    if (!slate.running && !choiceNow)
    {
        // Lets go of the shared source, so that a finished slate does not keep it alive.
        slateSource.reset();
        return;
    }
    const int w0 = waveMenuId(p.observation);
    const auto open = processor.openUiEdit();
    const bool appliedEarlier = slate.applied && !choiceNow;
    // Until the choice has been handed out, the old and the new wave both fit. Afterwards only the
    // new one does: going from item 3 to item 5, seeing 3 again ends the exchange.
    const bool matches = w0 == slate.toWave || (!appliedEarlier && w0 == slate.fromWave);
    bool keep = true;
    if (choiceNow)
        keep = !open && !editingNow;
    else if (!appliedEarlier)
    {
        // An edit that was already open at the request is tolerated; a different one ends the
        // exchange.
        const bool otherEdit = open && (!slateHadEdit || *open != slateEditId);
        keep = !otherEdit && (!editingNow || editingAtRequest);
    }
    const auto& patch = p.observation.snapshot.patch;
    if (patch.source == slateSource && processor.stateGeneration.load() == slateGeneration && matches &&
        patch.waveLayer && keep)
        return;
    // Also withdraws a choice due in this frame and drops the follow-ups that were waiting behind
    // it.
    stopSlate();
    p.slateChoice.reset();
    queue.clear();
}

bool SceneInteraction::readyForFollowUp() const
{
    // A follow-up may start once the choice is applied and until(4) is passed, cutting the rest of
    // the slate exchange short.
    if (slate.running)
        return slate.applied && slate.elapsed >= slate.until(4);
    // The limit adds up to 1.42 on the exchange's own clock, which runs at Exchange::speed times
    // real time.
    return !drawerExchangeOurs || exchange.mode != Exchange::drawer ||
           (!drawerPending && exchange.elapsed >= followUpAfterExchange);
}

void SceneInteraction::startFollowUp(bool reducedMotion)
{
    // Requests that cannot start are dropped and the next one is tried; the loop ends with the
    // first that does start.
    while (!queue.empty() && readyForFollowUp())
    {
        const FollowUp next = queue.front();
        queue.erase(queue.begin());
        if (next.drawer)
        {
            const auto token =
                next.value ? processor.stageDrawerSource(*next.value) : processor.stageRummage();
            if (token && beginDrawer(*token, reducedMotion))
                return;
        }
        else if (startSlate(next.value, reducedMotion))
            return;
    }
}

void SceneInteraction::queueFollowUp(bool drawer, std::optional<int> value)
{
    // There is at most one entry per kind, in order of first request. An empty value leaves an
    // earlier one in place: item 4 followed by a rummage still asks for item 4.
    for (auto& entry : queue)
        if (entry.drawer == drawer)
        {
            if (value)
                entry.value = value;
            return;
        }
    queue.push_back({drawer, value});
}

bool SceneInteraction::beginDrawer(std::optional<unsigned long long> token, bool reducedMotion)
{
    if (!token)
    {
        stopSlate();
        cancelDrawerChoice();
        return false;
    }
    // An overtaken token leaves the running exchanges as they are.
    if (!processor.drawerChoiceCurrent(*token))
        return false;

    std::optional<ExchangePose> continueFrom;
    // Read before the two stops below, which reset the clocks these poses depend on.
    if (slate.running)
        continueFrom = slate.pose().pose;
    else if (drawerExchangeOurs && exchange.mode == Exchange::drawer && !drawerPending)
        continueFrom = exchange.pose();
    stopSlate();
    // Cancelling uses the old drawerToken, so it must come before the new token is stored.
    cancelDrawerChoice();

    drawerToken = *token;
    drawerPending = true;
    drawerExchangeOurs = true;
    auditionCueId = 0;
    playback.stop();

    const auto q = exchange.pose();
    exchange.from = q;
    if (continueFrom)
    {
        // Only the mascot and drawer come from the interrupted motion; the object keeps its place
        // from the exchange pose.
        exchange.from.x = continueFrom->x;
        exchange.from.y = continueFrom->y;
        exchange.from.drawerOpen = continueFrom->drawerOpen;
        exchange.from.wingTurn = continueFrom->wingTurn;
        exchange.from.headTurn = continueFrom->headTurn;
        exchange.from.faceLeft = continueFrom->faceLeft;
    }
    // The more visible object is the one carried away. If that is the one still flying out,
    // outgoingIndex already names it.
    if (q.outgoingAlpha <= q.objectAlpha)
        exchange.outgoingIndex = objectIndexOf(processor.patch());
    else
    {
        exchange.from.objectX = q.outgoingX;
        exchange.from.objectY = q.outgoingY;
        exchange.from.objectScale = q.outgoingScale;
        exchange.from.objectAlpha = q.outgoingAlpha;
    }
    exchange.elapsed = 0.0f;
    exchange.mode = Exchange::drawer;
    swapDue = false;
    drawerCueId = processor.drawerAction(reducedMotion);
    return true;
}

bool SceneInteraction::startSlate(std::optional<int> wave, bool reducedMotion)
{
    const auto observed = processor.observation();
    if (!observed.snapshot.patch.waveLayer)
        return false;
    const int w0 = waveMenuId(observed);
    int target = 0;
    if (wave)
    {
        // Choosing the wave already shown starts nothing.
        if (*wave == w0)
            return false;
        target = *wave;
    }
    else
    {
        const auto order = waveOrder();
        const auto at = std::find(order.begin(), order.end(), w0);
        // Steps to the next item and wraps from the last to the first. A wave outside the list
        // also leads to the first, so the list must not be empty.
        target = at == order.end() || std::next(at) == order.end() ? order.front() : *std::next(at);
    }
    requestSlate(w0, target, reducedMotion);
    return true;
}

void SceneInteraction::requestSlate(int fromWave, int toWave, bool reducedMotion)
{
    // The pose on screen is saved before the stops below; without a gesture or exchange the slate
    // gets a null start.
    std::optional<ExchangePose> start;
    if (playback.state != GesturePlayback::idle)
        start = playback.current.pose;
    else if (exchange.mode != Exchange::idle)
        start = exchange.pose();
    cancelDrawerChoice();
    stopExchange();
    swapDue = false;
    playback.stop();
    auditionCueId = 0;

    // These values are what endSlateIfStale later compares with the current state.
    slateSource = processor.patch().source;
    slateGeneration = processor.stateGeneration.load();
    const auto open = processor.openUiEdit();
    slateHadEdit = open.has_value();
    slateEditId = open.value_or(0);
    slateCueId = 0;
    slateCueSeen = false;
    slateWaited = 0.0f;
    editingAtRequest = editingNow;
    slate.request(fromWave, toWave, reducedMotion, start ? &*start : nullptr);
}

void SceneInteraction::audition(bool reducedMotion, std::chrono::steady_clock::time_point now)
{
    const auto patch = processor.patch();
    if (patch.source == nullptr)
    {
        cancelDrawerChoice();
        return;
    }
    const int object = objectIndexOf(patch);
    const bool cueSounding = CueFrame::decode(processor.cueState.load(), 0).active;
    const bool soon = lastAuditionTime && now - *lastAuditionTime < repeatWithin;
    // For the same object, a click after 200 ms is quick, and one after 500 ms only while a cue
    // sounds. A running exchange makes any click quick.
    const bool quick =
        (object == lastAuditionObject && (cueSounding || soon)) || exchange.mode != Exchange::idle;

    // Saved before the slate and exchange are stopped, so the mascot sets off from where it
    // stands.
    GesturePose start = playback.current;
    if (playback.state == GesturePlayback::idle)
        start.pose = slate.running ? slate.pose().pose : exchange.pose();

    stopSlate();
    cancelDrawerChoice();
    lastAuditionObject = object;
    auditionSource = patch.source;
    const auto id = processor.objectAction(quick, reducedMotion, true);
    auditionCueId = id;
    playback.cueId = id;
    playback.object = object;
    // 96000 frames at a rate of 48000 give 2 s; an unusable rate gives 0.
    const double rate = patch.source->sampleRate;
    playback.length =
        std::isfinite(rate) && rate > 0.0 ? static_cast<double>(patch.source->frames()) / rate : 0.0;
    playback.start = start;
    // Until the cue is reported, frames show this starting pose.
    playback.current = start;
    playback.state = GesturePlayback::waiting;
    lastAuditionTime = now;
    stopExchange();
    swapDue = false;
}

int SceneInteraction::waveMenuId(const control::Observation& observation)
{
    const auto read = [&observation](const char* id)
    {
        const auto number = ControlHistory::parameterIndex(id);
        // A control the history does not know reads as 0.
        return number ? ControlHistory::value(observation.snapshot, *number) : 0.0f;
    };
    return BodySourceChoice::itemFor(
        read("bodyWave"), read("bodySourceRevision"), read("bodyExtendedBandwidth"),
        read("bodyClassicSource"), read("bodySourceFamily"), read("bodyNoiseColor"), read("bodyBrownNoise"));
}

std::vector<int> SceneInteraction::waveOrder()
{
    std::vector<int> order;
    for (const auto& item : BodySourceChoice::pickerItems())
        if (item.id != BodySourceChoice::firstItemId)
            order.push_back(item.id);
    return order;
}
} // namespace pomwick::scene
