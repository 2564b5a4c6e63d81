#pragma once

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/editor/SketchStroke.h"
#include "pomwick/editor/SketchTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// What the pointer needs of the editor around it: the coordinate maps of the stage, the scene's
// requests and the editor's menus. The editor implements it; tests give a small stand-in.
class PointerHost
{
public:
    virtual ~PointerHost() = default;

    // Editor pixels to design units.
    virtual juce::Point<float> designPoint(juce::Point<float> pixels) const = 0;
    // The stage world point under a design point, and the one on the chalkboard's tilted plane.
    virtual juce::Point<float> worldPoint(juce::Point<float> design) const = 0;
    virtual juce::Point<float> drawingWorldPoint(juce::Point<float> design) const = 0;
    // The stage target under a design point (0 none, 1 object, 2 mascot, 3 drawer); -1 outside the view.
    virtual int stageTargetAt(juce::Point<float> design) const = 0;
    // Whether an editor pixel lies on the sound editor's strip (between its buttons, since the
    // buttons take their own presses).
    virtual bool overStrip(juce::Point<float> /*pixels*/) const { return false; }

    // The scene (its interaction controller).
    virtual bool sceneBusy() const { return false; }
    virtual void audition() {}
    virtual void queueRummage() {}
    virtual bool beginDrawer(std::uint64_t /*token*/) { return false; }
    virtual void resetCallClock() {}
    virtual void restGesture() {}
    virtual juce::String skinBuiltInId() const { return {}; }

    // The editor.
    virtual void advancePresentation() {}
    virtual void performSceneAction(int /*action*/) {}
    virtual void openBalanceEntry() {}
    virtual void showSketches() {}
    virtual void repaint() {}
    virtual void takeFocus() {}
    virtual void showCursor(const juce::MouseCursor&) {}
};

// One pointer event as the router reads it.
struct PointerEvent
{
    juce::Point<float> position; // editor pixels
    int clicks = 1;
    bool alt = false;
    bool shift = false;
    bool middle = false;
    bool right = false;

    static PointerEvent from(const juce::MouseEvent& e);
};

// Turns the editor's own pointer events into requests: the header's balance knob and names, the
// stage's object, drawer and mascot, the chalkboard's sketch and XY pad. Every press opens one UI
// edit of the processor and its release commits it; a drawn stroke reaches the processor once, at
// the release. Message thread only.
class PointerRouter
{
public:
    static constexpr float balanceGrabRadius = 12.0f;
    static constexpr float balanceReset = 0.35f;
    static constexpr int dragNothing = -1;
    static constexpr int dragBalance = 4;

    PointerRouter(PomwickProcessor& processor, PointerHost& host);

    void mouseDown(const PointerEvent& e);
    void mouseDrag(const PointerEvent& e);
    void mouseUp(const PointerEvent& e);
    void mouseMove(const PointerEvent& e);
    void mouseExit();

    // The header's share of a press (scene units); true when consumed.
    bool headerClick(juce::Point<float> h);
    // Writes one parameter: inside the gesture's edit while it is open, nothing while it was
    // superseded, a one-shot edit otherwise.
    void setUiParameter(const char* parameterId, float value);
    // Runs sketch tool 0..8 (the strip's tool buttons pass `alternate` false).
    void triggerSketchTool(int tool, bool alternate);
    // Ends an XY pad drag and cancels its edit (Escape); false when the pad was not being played.
    bool cancelXyDrag();
    // Cancels the gesture's edit (the editor is going away).
    void cancelEdit();

    // Design-unit maps of the chalkboard operations.
    juce::Point<float> drawingPosition(juce::Point<float> design) const;
    void drawPoint(juce::Point<float> design);
    void moveSketch(juce::Point<float> design);
    void performPoint(juce::Point<float> design);

    // Whether the sound's XY pad is played by hand, so the board is the pad.
    bool xyPadActive() const;

    // While the sound editor layer is present its strip owns the bottom of the stage area: a press
    // between its buttons does nothing, and the old row of tool buttons painted on the board is gone.
    bool soundEditorPresent = true;

    // State the header, the frame and the board read.
    juce::Rectangle<float> sketchArea{38.0f, 358.0f, 1104.0f, 224.0f}; // scene units
    juce::Rectangle<float> boardOpening; // what the board's frame leaves open (empty: the whole board)
    juce::Point<float> pointerPoint{-100.0f, -100.0f};    // design units
    juce::Point<float> hoverScenePoint{-100.0f, -100.0f}; // scene units
    juce::Point<float> lookTarget;
    bool pointerDown = false;
    bool xyActive = false;
    int dragTarget = dragNothing;
    int clickCount = 1;
    bool optionAtPress = false;
    float balanceGrabOffset = 0.0f;
    SketchStroke stroke;
    std::optional<UiEditTransaction> uiEdit;

private:
    void pressStage(juce::Point<float> p);
    bool pressShowControls(juce::Point<float> p) const;
    bool pressToolRow(juce::Point<float> p, bool right);
    void beginOnBoard(juce::Point<float> p, const PointerEvent& e);
    juce::Point<float> scenePoint(juce::Point<float> design) const;
    juce::MouseCursor cursorFor(const PointerEvent& e) const;

    PomwickProcessor& processor;
    PointerHost& host;
};

// The balance knob's centre (scene x) for a balance value.
float balanceKnobX(float balance);
// The balance for a knob dragged to scene x.
float balanceAt(float x);
// The sketch tool whose button the old board row has under a design point, or -1.
int sketchToolRowAt(juce::Point<float> design);
} // namespace pomwick::ui
