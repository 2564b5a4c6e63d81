/*
 * Declares the callback sets that describe a detach or a reattach, and the functions that run
 * them. An owner fills CanonicalDetachableWorkflowConfig, has
 * makeCanonicalDetachablePanelWorkflow() turn it into a workflow, and passes that to
 * toggleDetachablePanel() for each use of the toggle. Each run function takes its own set of
 * callbacks; the trigger makers fill such sets from window and aperture getters, or bind a
 * finished set for a later call.
 */
#pragma once

#include "ovk/trevane/detachable/DetachableApertureCallbacks.h"
#include "ovk/trevane/detachable/DetachableDropZoneFeedback.h"
#include "ovk/trevane/detachable/DetachableWindowCallbacks.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovk::trevane
{
class DetachableWindow;

// The fixed sequences that pop a panel out into its window and dock it back.
// Each run function does nothing at all when a callback it cannot do without is
// empty, and skips empty optional ones.

struct Size
{
    int width = 520;
    int height = 400;
};

// What it points to stays owned by the caller and must outlive the workflow built from it.
struct CanonicalDetachableWorkflowConfig
{
    std::function<void()> beforeToggle;
    std::function<void(bool)> setToggleEnabled;
    std::function<void(const juce::String&)> setToggleLabel;
    ApertureGetter aperture;
    WindowGetter window;
    // True while a reattach is under way. Null switches off both the toggle's skip and the guard
    // against completing a dock twice.
    bool* transitionFlag = nullptr;
    juce::Component* content = nullptr;
    // Required: a null here makes the detach do nothing, as a null content does.
    juce::Component* secondaryContent = nullptr;
    std::function<void(int, int)> applyDetachedSize;
    std::function<void()> relayoutDetached;
    // Has to put the panel back and lower the transition flag, for example through
    // runCanonicalReattach(); while the flag stays up, toggles are skipped.
    std::function<void()> completeReattach;
    std::function<void()> relayout;
    // Null means the window state is not saved; the relayout after a toggle still runs.
    juce::ValueTree* stateTree = nullptr;
    juce::String stateKey = "advancedDetach";
    Size detachedSize;
};

struct DetachablePanelWorkflowCallbacks
{
    std::function<bool()> shouldSkip;
    std::function<void()> beforeToggle;
    std::function<bool()> isDetached;
    std::function<void()> detach;
    std::function<void()> reattach;
    std::function<void()> afterToggle;
};

struct CanonicalDetachCallbacks
{
    std::function<void(bool)> setToggleEnabled;
    std::function<void(juce::Component*)> setContainerContent;
    juce::Component* content = nullptr;
    std::function<void(int, int)> applyDetachedSize;
    Size detachedSize;
    std::function<void(juce::Component*, juce::Component*)> setWindowContent;
    juce::Component* secondaryContent = nullptr;
    std::function<void()> detachWindow;
    std::function<void(bool, bool)> setContainerOpen;
    std::function<void()> ensureContentVisible;
    std::function<void(const juce::String&)> setToggleLabel;
    // The non-ASCII character is given as UTF-8 bytes and so needs fromUTF8(). The label names
    // what the toggle will do next.
    juce::String label = juce::String::fromUTF8("\xe2\x86\x99 DOCK");
    std::function<void()> installCloseBridge;
    std::function<void()> relayout;
};

using CanonicalDetachTriggerConfig = CanonicalDetachCallbacks;

// setContainerOpen is called twice: first with false to shut the container unanimated, near the
// end with true to ease it open.
struct CanonicalReattachCallbacks
{
    std::function<void(bool, bool)> setContainerOpen;
    std::function<void(juce::Component*)> setContainerContent;
    juce::Component* content = nullptr;
    std::function<void()> afterContentRestored;
    std::function<void()> afterContainerRestored;
    std::function<void()> onReattached;
    std::function<void(const juce::String&)> setToggleLabel;
    juce::String label = juce::String::fromUTF8("\xe2\x86\x97 POP");
    std::function<void(bool)> setToggleEnabled;
    std::function<void(bool)> setTransitionFlag;
};

struct CanonicalAnimatedReattachCallbacks
{
    std::function<void(bool)> setToggleEnabled;
    DropZoneFeedbackCallbacks feedback;
    std::function<void(bool)> setTransitionFlag;
    // Takes the completion to call when the window has docked; the one required callback in this
    // set.
    std::function<void(std::function<void()>)> runWindowReattachWithAnimation;
    std::function<void()> completeReattach;
};

struct CanonicalDockReattachCallbacks
{
    // Required and asked first: if it is missing or returns false, no flag is raised and no window
    // moves.
    std::function<bool()> isDetached;
    std::function<void(bool)> setTransitionFlag;
    std::function<void(std::function<void()>)> runWindowReattachWithAnimation;
    std::function<void()> completeReattach;
};

struct CanonicalCloseReattachCallbacks
{
    // Receives a handler that takes the new detached state; true is ignored and false completes
    // the reattach.
    std::function<void(std::function<void(bool)>)> installDetachedChangedHandler;
    std::function<void(bool)> setTransitionFlag;
    std::function<void()> completeReattach;
};

void toggleDetachablePanel(const DetachablePanelWorkflowCallbacks& workflow);
DetachablePanelWorkflowCallbacks
makeCanonicalDetachablePanelWorkflow(const CanonicalDetachableWorkflowConfig& config);

void runCanonicalDetach(const CanonicalDetachCallbacks& callbacks);
// Copies the config into the returned function, so later changes to the original have no effect
// there.
std::function<void()> makeCanonicalDetachTrigger(const CanonicalDetachTriggerConfig& config);
void runCanonicalReattach(const CanonicalReattachCallbacks& callbacks);

void runCanonicalAnimatedReattach(const CanonicalAnimatedReattachCallbacks& callbacks);
std::function<void()> makeCanonicalAnimatedReattachTrigger(std::function<void(bool)> setToggleEnabled,
                                                           const ApertureGetter& aperture,
                                                           const WindowGetter& window, bool* transitionFlag,
                                                           std::function<void()> completeReattach);

void runCanonicalDockReattach(const CanonicalDockReattachCallbacks& callbacks);
std::function<void()> makeCanonicalDockReattachTrigger(const WindowGetter& window, bool* transitionFlag,
                                                       std::function<void()> completeReattach);

void installCanonicalCloseReattachBridge(const CanonicalCloseReattachCallbacks& callbacks);
std::function<void()> makeCanonicalCloseReattachInstaller(const WindowGetter& window, bool* transitionFlag,
                                                          std::function<void()> completeReattach);

void persistDetachableStateAndRelayout(DetachableWindow* window, juce::ValueTree& tree,
                                       const juce::String& prefix, const std::function<void()>& relayout);
// Null content skips the relayout as well, unlike a null window above, which skips just the save.
void ensureDetachedContentVisibleAndRelayout(juce::Component* content, const std::function<void()>& relayout);
std::function<void()> makeEnsureDetachedContentVisibleAndRelayoutCallback(juce::Component* content,
                                                                          std::function<void()> relayout);

// Keeps the address, not the value; a setter made from null does nothing when called.
std::function<void(bool)> makeBoolSetter(bool* flag);
std::function<bool()> makeBoolGetter(const bool* flag, bool fallback);
} // namespace ovk::trevane
