#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace pomwick::ui
{
// A page's options button ("Title v") and the drop-down panel of labelled option rows it opens
// inside the page. A press elsewhere in the page, or Escape, closes it. The option controls belong
// to the page; the panel only places them.
class WorkshopOptions : public juce::Component
{
public:
    WorkshopOptions(juce::Component& owner, juce::String title);
    ~WorkshopOptions() override;

    // Adds an option row labelled `text`.
    void add(juce::Component& control, juce::String text);
    void close();

    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    juce::TextButton& optionsButton() { return button; }
    juce::Component& dropDown() { return panel; }
    bool isOpen() const { return panel.isVisible(); }

    static constexpr int columnWidth = 292;
    static constexpr int rowHeight = 29;

private:
    struct Item
    {
        juce::Component* component = nullptr;
        std::unique_ptr<juce::Label> label;
    };

    class Panel : public juce::Component
    {
    public:
        ~Panel() override = default;
        void paint(juce::Graphics& g) override;
        bool keyPressed(const juce::KeyPress& key) override;

        std::function<void()> onEscape;
    };

    void toggle();

    juce::TextButton button;
    juce::Component& owner;
    Panel panel;
    std::vector<Item> items;
};
} // namespace pomwick::ui
