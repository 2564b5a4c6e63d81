#pragma once

#include "ovk/trevane/detachable/ContentWrapper.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ovk::trevane
{
// Lets one panel tear off into a window of its own and come back. Docked, it
// only holds settings; `detach` moves the panel into a DetachedDocumentWindow,
// `reattach` deletes that window and leaves the panel without a parent for its
// owner to put back. The panel is never owned.
class DetachableWindow
{
public:
    class DetachedDocumentWindow : public juce::DocumentWindow, public juce::DragAndDropContainer
    {
    public:
        // The "Release to Dock" hint shown over the window while it is over the
        // dock zone.
        class DropZoneOverlay : public juce::Component, private juce::Timer
        {
        public:
            DropZoneOverlay();

            void mouseEnter(const juce::MouseEvent&) override;
            void mouseExit(const juce::MouseEvent&) override;
            void mouseDown(const juce::MouseEvent&) override;
            void mouseUp(const juce::MouseEvent& e) override;
            void visibilityChanged() override;
            void paint(juce::Graphics& g) override;

            // The pulse that drives the overlay's alphas.
            float pulse() const;

            std::function<void()> onClick_;
            float pulsePhase_ = 0.0f;
            bool pressed_ = false;
            bool hovered_ = false;

        private:
            void timerCallback() override;
        };

        DetachedDocumentWindow(const juce::String& title, juce::Component* content,
                               std::function<void()> onClose, juce::Point<int> minimumSize,
                               juce::Point<int> defaultSize, bool nativeTitleBar);
        ~DetachedDocumentWindow() override;

        void resized() override;
        void moved() override;
        void closeButtonPressed() override;
        void invokeCloseCallback();
        void setDragEnded(std::function<void()> onDragEnded);

        std::unique_ptr<DropZoneOverlay> dropZoneOverlay_;
        std::unique_ptr<ContentWrapper> contentWrapper_;
        juce::Component* content_ = nullptr;
        std::function<void(const juce::Rectangle<int>&)> onBoundsChanged_;
        std::function<void()> onClose_;
    };

    static constexpr int maximumWindowSize = 2000;
    static constexpr int fadeSteps = 9;
    static constexpr int fadeStepDelayMs = 16;

    explicit DetachableWindow(juce::String title);
    ~DetachableWindow();

    DetachableWindow(const DetachableWindow&) = delete;
    DetachableWindow& operator=(const DetachableWindow&) = delete;

    void setContent(juce::Component* content, juce::Component* secondaryContent);
    void detach();
    void reattach();
    // Fades the window out in nine 16-ms steps, reattaches, then runs onComplete.
    // A completion for a window replaced meanwhile runs alone; one for a
    // destroyed DetachableWindow never runs.
    void reattachWithAnimation(std::function<void()> onComplete);
    bool isDetached() const { return detached_; }

    void setMinimumSize(int width, int height);
    void setDefaultSize(int width, int height);
    void setDragHandleArea(juce::Rectangle<int> area);
    void setDragStartDistance(int distance);
    void setUseNativeTitleBar(bool useNative) { useNativeTitleBar_ = useNative; }
    void setAnimateReattach(bool animate) { animateReattach_ = animate; }
    void setInitialWindowBounds(juce::Rectangle<int> bounds);
    juce::Rectangle<int> getDetachedWindowBounds() const;
    juce::Rectangle<int> rememberedWindowBounds() const { return lastWindowBounds_; }
    bool isBeingDragged() const;
    std::optional<juce::Point<int>> dragScreenPosition() const;
    void setDropZoneHighlight(bool highlighted);
    void saveWindowState(juce::ValueTree& state, const juce::String& prefix) const;

    // The live window, for tests and the owner's own checks; null while docked.
    DetachedDocumentWindow* detachedWindow() const { return detachedWindow_.get(); }

    std::function<void()> onDragEnded_;
    std::function<void(bool)> onDetachedChanged_;

private:
    void createDetachedWindow();

    juce::String title_;
    juce::Component* content_ = nullptr;
    juce::Component* secondaryContent_ = nullptr;
    std::unique_ptr<DetachedDocumentWindow> detachedWindow_;
    bool detached_ = false;
    bool useNativeTitleBar_ = true;
    bool animateReattach_ = true;
    juce::Point<int> minimumSize_{300, 290};
    juce::Point<int> defaultSize_{500, 400};
    juce::Rectangle<int> dragHandleArea_;
    int dragStartDistance_ = 0;
    juce::Rectangle<int> lastWindowBounds_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Counts the windows made: a fade knows its window by this, since a new window may reuse the address.
    std::uint64_t windowGeneration_ = 0;
};

// A callback that calls a member of a component, and does nothing once the
// component is deleted.
template<typename ComponentClass>
std::function<void()> makeSafeMemberCallback(ComponentClass* object, void (ComponentClass::*member)())
{
    return [safe = juce::Component::SafePointer<ComponentClass>(object), member]
    {
        if (auto* target = safe.getComponent())
            (target->*member)();
    };
}
} // namespace ovk::trevane
