/*
 * Restyles JUCE's file chooser and dialog parts: the constructor sets colours by id once, and the
 * overrides take over the drawing and fonts that colours alone cannot change. JUCE calls the
 * overrides whenever a component under this look paints or lays itself out, so they work only from
 * the sizes and flags passed in and keep nothing between calls. Fonts and paper tones come from
 * PaperStyle, while menus, alert windows and tooltips are inherited from PaperLook. JUCE does not
 * own a look that is set on a component, so the instance has to outlive its users.
 */
#include "pomwick/controls/PaperDialogLook.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
constexpr float dialogButtonCorner = 4.0f;
// The share of the way from the button's own colour to hoverTint while the pointer is over it; a
// press uses the full tint.
constexpr float dialogHoverMix = 0.35f;
constexpr float dialogOutlineAlpha = 0.24f;
constexpr float dialogTitleHeight = 24.0f;
constexpr float dialogTextHeight = 17.0f;
} // namespace

// PaperLook's constructor has already run, so this table adds to its menu, alert and window
// colours and would win for an id set in both. Stock JUCE drawing looks colours up by these ids,
// and an id left out here and in PaperLook keeps the LookAndFeel_V4 default.
PaperDialogLook::PaperDialogLook()
{
    using Files = juce::FileBrowserComponent;
    using List = juce::DirectoryContentsDisplayComponent;
    // The scroll track is fully transparent so that whatever lies behind the bar shows through,
    // with the 30% ink thumb on top.
    const std::pair<int, juce::Colour> colours[] = {
        {juce::FileChooserDialogBox::titleTextColourId, PaperStyle::ink},
        {Files::currentPathBoxBackgroundColourId, PaperStyle::controlSurface},
        {Files::currentPathBoxTextColourId, PaperStyle::ink},
        {Files::currentPathBoxArrowColourId, PaperStyle::ink},
        {Files::filenameBoxBackgroundColourId, PaperStyle::controlSurface},
        {Files::filenameBoxTextColourId, PaperStyle::ink},
        {List::highlightColourId, PaperStyle::hoverTint},
        {List::highlightedTextColourId, PaperStyle::ink},
        {List::textColourId, PaperStyle::ink},
        {juce::ListBox::backgroundColourId, PaperStyle::controlSurface},
        {juce::ListBox::outlineColourId, PaperStyle::line},
        {juce::ListBox::textColourId, PaperStyle::ink},
        {juce::TextEditor::backgroundColourId, PaperStyle::controlSurface},
        {juce::TextEditor::textColourId, PaperStyle::ink},
        {juce::TextEditor::outlineColourId, PaperStyle::line},
        {juce::TextEditor::focusedOutlineColourId, PaperStyle::focus},
        {juce::TextEditor::highlightColourId, PaperStyle::hoverTint},
        {juce::TextEditor::highlightedTextColourId, PaperStyle::ink},
        {juce::CaretComponent::caretColourId, PaperStyle::ink},
        {juce::TextButton::buttonColourId, PaperStyle::controlSurface},
        {juce::TextButton::buttonOnColourId, PaperStyle::controlSelected},
        {juce::TextButton::textColourOffId, PaperStyle::ink},
        {juce::TextButton::textColourOnId, PaperStyle::ink},
        {juce::ComboBox::backgroundColourId, PaperStyle::controlSurface},
        {juce::ComboBox::textColourId, PaperStyle::ink},
        {juce::ComboBox::outlineColourId, PaperStyle::line},
        {juce::ComboBox::arrowColourId, PaperStyle::ink},
        {juce::ComboBox::buttonColourId, PaperStyle::controlSurface},
        {juce::ComboBox::focusedOutlineColourId, PaperStyle::focus},
        {juce::Label::textColourId, PaperStyle::ink},
        {juce::ScrollBar::thumbColourId, PaperStyle::ink.withAlpha(0.3f)},
        {juce::ScrollBar::trackColourId, juce::Colours::transparentBlack},
    };
    for (const auto& [id, colour] : colours)
        setColour(id, colour);
}

// Hides PaperLook::shared(), so the class named in the call decides which of the two instances is
// returned.
PaperDialogLook& PaperDialogLook::shared()
{
    // Kept to the program's end: a dialog or chooser window may still point at it during shut-down.
    static auto* look = new PaperDialogLook();
    return *look;
}

void PaperDialogLook::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& background, bool highlighted, bool down)
{
    // The one-pixel margin leaves room for the shadow. The box ends a pixel above the component's
    // lower edge, so of the shadow drawn two pixels lower a one-pixel strip shows before clipping.
    const auto box = button.getLocalBounds().toFloat().reduced(1.0f);
    auto fill = background;
    // A press wins over hovering, and a disabled button gets no hover tint.
    if (down)
        fill = PaperStyle::hoverTint;
    else if (highlighted && button.isEnabled())
        fill = fill.interpolatedWith(PaperStyle::hoverTint, dialogHoverMix);
    // Without its shadow a pressed button looks pushed flat. The shadow has to be drawn before the
    // face, which covers all but its lower edge.
    if (!down)
    {
        g.setColour(PaperStyle::ink.withAlpha(0.09f));
        g.fillRoundedRectangle(box.translated(0.0f, 2.0f), dialogButtonCorner);
    }
    g.setColour(fill);
    g.fillRoundedRectangle(box, dialogButtonCorner);
    // Passing false asks about the button itself, not its children. The outline runs 1.5 pixels
    // inside the component, so the 1.5 wide focus line spans 0.75 to 2.25 pixels from the edge and
    // is not clipped.
    const bool focused = button.hasKeyboardFocus(false);
    g.setColour(focused ? PaperStyle::focus : PaperStyle::ink.withAlpha(dialogOutlineAlpha));
    g.drawRoundedRectangle(box.reduced(0.5f), dialogButtonCorner, focused ? 1.5f : 1.0f);
}

juce::Font PaperDialogLook::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // A button 20 pixels high gets 14 high text; from about 26 pixels upwards the cap of 18 holds.
    return PaperStyle::font(std::min(dialogTextHeight + 1.0f, static_cast<float>(buttonHeight) * 0.7f));
}

juce::Font PaperDialogLook::getComboBoxFont(juce::ComboBox& box)
{
    // A box 20 pixels high gets 16 high text; one of 24 would give 19.2 and is held at 17.
    return PaperStyle::font(std::min(dialogTextHeight, static_cast<float>(box.getHeight()) * 0.8f));
}

// The label argument is ignored, so a font set on a label gives way to this one wherever the look
// is asked for it.
juce::Font PaperDialogLook::getLabelFont(juce::Label&)
{
    return PaperStyle::font(dialogTextHeight);
}

juce::AttributedString PaperDialogLook::createFileChooserHeaderText(const juce::String& title,
                                                                    const juce::String& instructions)
{
    juce::AttributedString text;
    text.setJustification(juce::Justification::topLeft);
    text.append(title, PaperStyle::font(dialogTitleHeight), PaperStyle::ink);
    // The line break is added only along with instructions, so a lone title does not gain an empty
    // second line.
    if (instructions.isNotEmpty())
        text.append("\n" + instructions, PaperStyle::font(dialogTextHeight), PaperStyle::muted);
    return text;
}

void PaperDialogLook::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File&,
                                         const juce::String& filename, juce::Image* icon,
                                         const juce::String& fileSizeDescription,
                                         const juce::String& fileTimeDescription, bool isDirectory,
                                         bool isItemSelected, int, juce::DirectoryContentsDisplayComponent&)
{
    if (isItemSelected)
        g.fillAll(PaperStyle::hoverTint);
    constexpr int iconWidth = 32;
    const juce::Rectangle<float> iconArea(2.0f, 2.0f, iconWidth - 4.0f, static_cast<float>(height) - 4.0f);
    // onlyReduceInSize keeps a small icon at its own size, centred, instead of blowing it up to
    // fill the slot.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    // A missing or invalid icon falls back to the look's default folder or document drawing. Those
    // drawables belong to the look and must not be deleted here.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin(*icon, 2, 2, iconWidth - 4, height - 4, placement, false);
    else if (auto* drawn = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        drawn->drawWithin(g, iconArea, placement, 1.0f);

    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(static_cast<float>(height) * 0.75f));
    // Size and date need room, so they appear only for files in rows wider than 450 pixels;
    // otherwise the name takes the rest of the row.
    const bool columns = width > 450 && !isDirectory;
    // In a row 500 wide the name runs from 32 to 350, the size from 350 to 392 and the date from
    // 400 to 492, the last two right-aligned.
    const int nameRight = columns ? juce::roundToInt(static_cast<float>(width) * 0.7f) : width - 4;
    g.drawFittedText(filename, iconWidth, 0, nameRight - iconWidth, height, juce::Justification::centredLeft,
                     1);
    if (!columns)
        return;
    const int dateX = juce::roundToInt(static_cast<float>(width) * 0.8f);
    g.setColour(PaperStyle::muted);
    // A fixed 11 high in the small-print face, whereas the name's font grows with the row height.
    g.setFont(PaperStyle::font(PaperMetrics::Text::notePrint));
    g.drawFittedText(fileSizeDescription, nameRight, 0, dateX - nameRight - 8, height,
                     juce::Justification::centredRight, 1);
    g.drawFittedText(fileTimeDescription, dateX, 0, width - 8 - dateX, height,
                     juce::Justification::centredRight, 1);
}

// The caller takes ownership of the returned button. Its ImageOnButtonBackground style has JUCE
// paint the background through drawButtonBackground(), so it matches the text buttons.
juce::Button* PaperDialogLook::createFileBrowserGoUpButton()
{
    auto* button = new juce::DrawableButton("up", juce::DrawableButton::ImageOnButtonBackground);
    juce::Path arrow;
    // The line runs from y = 100 to y = 0, which is upwards on screen. The head is 100 wide and 50
    // long, so the arrow fills a 100 by 100 square that the button scales to fit.
    arrow.addArrow({50.0f, 100.0f, 50.0f, 0.0f}, 40.0f, 100.0f, 50.0f);
    juce::DrawablePath image;
    image.setFill(PaperStyle::ink.withAlpha(0.6f));
    image.setPath(arrow);
    // setImages() takes its own copy of the drawable, which is why a local one will do.
    button->setImages(&image);
    return button;
}
} // namespace pomwick::ui
