/*
 * Runs the steps that move a panel between its aperture and its window, and builds the callbacks
 * for them from one config. toggleDetachablePanel() either detaches the panel or starts a
 * reattach, which ends through a completion callback. A window that closes by itself arrives at
 * the same completion routine through the bridge installed during the detach. These paths share
 * the transition flag: starting a reattach raises it, the owner's completion routine has to lower
 * it, and while it is up the toggle is skipped.
 */
#include "ovk/trevane/detachable/DetachablePanelWorkflow.h"

#include "ovk/trevane/detachable/DetachableWindow.h"

namespace ovk::trevane
{
namespace
{
// The completion of a reattach. When the window docks by itself its close
// bridge completes first (the transition flag is then cleared by the user's
// reattach routine); the completion handed to the window then finds the flag
// down and does not complete the same dock a second time.
std::function<void()> completeOnce(bool* transitionFlag, std::function<void()> completeReattach)
{
    return [transitionFlag, completeReattach = std::move(completeReattach)]
    {
        // A null flag gives no guard, so the completion then runs on each call.
        if (transitionFlag != nullptr && !*transitionFlag)
            return;
        if (completeReattach)
            completeReattach();
    };
}
} // namespace

std::function<void(bool)> makeBoolSetter(bool* flag)
{
    return [flag](bool value)
    {
        if (flag != nullptr)
            *flag = value;
    };
}

std::function<bool()> makeBoolGetter(const bool* flag, bool fallback)
{
    // Reads the flag at each call, not when the getter is made.
    return [flag, fallback] { return flag != nullptr ? *flag : fallback; };
}

void toggleDetachablePanel(const DetachablePanelWorkflowCallbacks& workflow)
{
    if (workflow.shouldSkip && workflow.shouldSkip())
        return;
    if (workflow.beforeToggle)
        workflow.beforeToggle();
    // Asked after beforeToggle(), which may still change the state. Without an isDetached callback
    // the panel counts as attached and takes the detach branch.
    if (workflow.isDetached && workflow.isDetached())
    {
        if (workflow.reattach)
            workflow.reattach();
    }
    else if (workflow.detach)
        workflow.detach();
    // Runs as soon as the step above returns, which need not be the end of a reattach animation.
    if (workflow.afterToggle)
        workflow.afterToggle();
}

void runCanonicalDetach(const CanonicalDetachCallbacks& c)
{
    // Checked before the first step, so a missing part cannot leave the panel taken out of the
    // container with no window to hold it.
    if (!c.setContainerContent || c.content == nullptr || !c.setWindowContent ||
        c.secondaryContent == nullptr || !c.detachWindow || !c.setContainerOpen)
        return;
    if (c.setToggleEnabled)
        c.setToggleEnabled(false);
    // The aperture gives the panel up before the window takes it, so the two do not manage it at
    // the same time.
    c.setContainerContent(nullptr);
    if (c.applyDetachedSize)
        c.applyDetachedSize(c.detachedSize.width, c.detachedSize.height);
    c.setWindowContent(c.content, c.secondaryContent);
    c.detachWindow();
    c.setContainerOpen(false, true);
    if (c.ensureContentVisible)
        c.ensureContentVisible();
    if (c.setToggleLabel)
        c.setToggleLabel(c.label);
    // Installed once the window is out; from here on a change to not detached completes the dock.
    if (c.installCloseBridge)
        c.installCloseBridge();
    if (c.relayout)
        c.relayout();
    if (c.setToggleEnabled)
        c.setToggleEnabled(true);
}

std::function<void()> makeCanonicalDetachTrigger(const CanonicalDetachTriggerConfig& config)
{
    return [config] { runCanonicalDetach(config); };
}

void runCanonicalReattach(const CanonicalReattachCallbacks& c)
{
    if (!c.setContainerOpen || !c.setContainerContent || c.content == nullptr)
        return;
    // Closed without animation so that the animated opening at the end starts from shut, with the
    // panel already in place.
    c.setContainerOpen(false, false);
    c.setContainerContent(c.content);
    if (c.afterContentRestored)
        c.afterContentRestored();
    if (c.afterContainerRestored)
        c.afterContainerRestored();
    if (c.setToggleLabel)
        c.setToggleLabel(c.label);
    if (c.onReattached)
        c.onReattached();
    c.setContainerOpen(true, true);
    // Lowered after the panel is back and the container told to open; until then a toggle is
    // skipped.
    if (c.setTransitionFlag)
        c.setTransitionFlag(false);
    if (c.setToggleEnabled)
        c.setToggleEnabled(true);
}

void runCanonicalAnimatedReattach(const CanonicalAnimatedReattachCallbacks& c)
{
    if (!c.runWindowReattachWithAnimation)
        return;
    // Nothing in this function enables the toggle again; the completion has to, as
    // runCanonicalReattach() does.
    if (c.setToggleEnabled)
        c.setToggleEnabled(false);
    clearDropZoneFeedback(c.feedback);
    // Raised before the window starts, because the guarded completion drops a call that finds the
    // flag down.
    if (c.setTransitionFlag)
        c.setTransitionFlag(true);
    // The completion is copied into the lambda, since c may be gone by the time the window calls
    // it.
    c.runWindowReattachWithAnimation(
        [complete = c.completeReattach]
        {
            if (complete)
                complete();
        });
}

std::function<void()> makeCanonicalAnimatedReattachTrigger(std::function<void(bool)> setToggleEnabled,
                                                           const ApertureGetter& aperture,
                                                           const WindowGetter& window, bool* transitionFlag,
                                                           std::function<void()> completeReattach)
{
    return [setToggleEnabled = std::move(setToggleEnabled), aperture, window, transitionFlag,
            completeReattach = std::move(completeReattach)]
    {
        // Built afresh at each trigger, so the feedback reaches the current aperture and window.
        CanonicalAnimatedReattachCallbacks c;
        c.setToggleEnabled = setToggleEnabled;
        c.feedback = makeDropZoneFeedbackCallbacks(aperture, window);
        c.setTransitionFlag = makeBoolSetter(transitionFlag);
        c.runWindowReattachWithAnimation = makeRunWindowReattachWithAnimationCallback(window);
        c.completeReattach = completeOnce(transitionFlag, completeReattach);
        runCanonicalAnimatedReattach(c);
    };
}

void runCanonicalDockReattach(const CanonicalDockReattachCallbacks& c)
{
    // Without a detached window the flag stays down: raising it with no reattach to follow would
    // leave the toggle blocked.
    if (!c.isDetached || !c.isDetached() || !c.runWindowReattachWithAnimation)
        return;
    if (c.setTransitionFlag)
        c.setTransitionFlag(true);
    c.runWindowReattachWithAnimation(
        [complete = c.completeReattach]
        {
            if (complete)
                complete();
        });
}

std::function<void()> makeCanonicalDockReattachTrigger(const WindowGetter& window, bool* transitionFlag,
                                                       std::function<void()> completeReattach)
{
    return [window, transitionFlag, completeReattach = std::move(completeReattach)]
    {
        CanonicalDockReattachCallbacks c;
        c.isDetached = makeIsDetachedChecker(window);
        c.setTransitionFlag = makeBoolSetter(transitionFlag);
        c.runWindowReattachWithAnimation = makeRunWindowReattachWithAnimationCallback(window);
        c.completeReattach = completeOnce(transitionFlag, completeReattach);
        runCanonicalDockReattach(c);
    };
}

void installCanonicalCloseReattachBridge(const CanonicalCloseReattachCallbacks& c)
{
    if (!c.installDetachedChangedHandler)
        return;
    c.installDetachedChangedHandler(
        [setFlag = c.setTransitionFlag, complete = c.completeReattach](bool detached)
        {
            if (detached)
                return;
            // A window that closes by itself has passed through no run function, so the flag is
            // raised here, ahead of the completion.
            if (setFlag)
                setFlag(true);
            if (complete)
                complete();
        });
}

std::function<void()> makeCanonicalCloseReattachInstaller(const WindowGetter& window, bool* transitionFlag,
                                                          std::function<void()> completeReattach)
{
    return [window, transitionFlag, completeReattach = std::move(completeReattach)]
    {
        CanonicalCloseReattachCallbacks c;
        c.installDetachedChangedHandler = makeInstallDetachedChangedHandlerCallback(window);
        c.setTransitionFlag = makeBoolSetter(transitionFlag);
        // Passed without completeOnce(): the bridge raises the flag itself just before, and once
        // the routine has lowered it, the guarded completion of the same dock is skipped.
        c.completeReattach = completeReattach;
        installCanonicalCloseReattachBridge(c);
    };
}

void persistDetachableStateAndRelayout(DetachableWindow* window, juce::ValueTree& tree,
                                       const juce::String& prefix, const std::function<void()>& relayout)
{
    // Without a window there is nothing to save, but the relayout still runs.
    if (window != nullptr)
        window->saveWindowState(tree, prefix);
    if (relayout)
        relayout();
}

void ensureDetachedContentVisibleAndRelayout(juce::Component* content, const std::function<void()>& relayout)
{
    if (content == nullptr)
        return;
    content->setVisible(true);
    // This reaches direct children, not deeper ones, and also shows a child that was hidden on
    // purpose.
    for (auto* child : content->getChildren())
        child->setVisible(true);
    if (relayout)
        relayout();
}

std::function<void()> makeEnsureDetachedContentVisibleAndRelayoutCallback(juce::Component* content,
                                                                          std::function<void()> relayout)
{
    return [content, relayout = std::move(relayout)]
    { ensureDetachedContentVisibleAndRelayout(content, relayout); };
}

DetachablePanelWorkflowCallbacks
makeCanonicalDetachablePanelWorkflow(const CanonicalDetachableWorkflowConfig& config)
{
    DetachablePanelWorkflowCallbacks workflow;
    // With no transition flag the fallback false means that a toggle is not skipped.
    workflow.shouldSkip = makeBoolGetter(config.transitionFlag, false);
    workflow.beforeToggle = config.beforeToggle;
    workflow.isDetached = makeIsDetachedChecker(config.window);

    CanonicalDetachTriggerConfig detach;
    detach.setToggleEnabled = config.setToggleEnabled;
    detach.setToggleLabel = config.setToggleLabel;
    detach.setContainerContent = makeSetContainerContentCallback(config.aperture);
    detach.setContainerOpen = makeSetContainerOpenCallback(config.aperture);
    detach.content = config.content;
    detach.secondaryContent = config.secondaryContent;
    detach.applyDetachedSize = config.applyDetachedSize;
    detach.detachedSize = config.detachedSize;
    detach.setWindowContent = makeSetWindowContentCallback(config.window);
    detach.detachWindow = makeDetachWindowCallback(config.window);
    detach.ensureContentVisible =
        makeEnsureDetachedContentVisibleAndRelayoutCallback(config.content, config.relayoutDetached);
    detach.installCloseBridge =
        makeCanonicalCloseReattachInstaller(config.window, config.transitionFlag, config.completeReattach);
    // The same relayout runs again in afterToggle, so one detach calls it twice.
    detach.relayout = config.relayout;
    workflow.detach = makeCanonicalDetachTrigger(detach);

    workflow.reattach =
        makeCanonicalAnimatedReattachTrigger(config.setToggleEnabled, config.aperture, config.window,
                                             config.transitionFlag, config.completeReattach);
    // The config is copied, since the caller's own may be gone when the toggle is used.
    workflow.afterToggle = [config]
    {
        if (config.stateTree != nullptr)
            persistDetachableStateAndRelayout(config.window ? config.window() : nullptr, *config.stateTree,
                                              config.stateKey, config.relayout);
        else if (config.relayout)
            config.relayout();
    };
    return workflow;
}
} // namespace ovk::trevane
