/*
 * Shows the toolkit under one resolved default theme, mixing painted specimens with live controls.
 * paint() and resized() cut up the same bounds separately, so their band heights have to agree.
 * Edits to the text or the unit both run updateEntry(), which parses the entry again and writes
 * the outcome to the label. The overlay is a hidden child that its buttons show and hide, and
 * while it is visible keyPressed() passes keys to the modal Tab handler.
 */
#include "ToolkitPage.h"

#include "ovk/ui/Fonts.h"
#include "ovk/ui/adapters/ModalTab.h"
#include "ovk/ui/adapters/UiThemeKernelAdapter.h"
#include "ovk/ui/kernel/ReadoutValue.h"

namespace pomwick::gallery
{
namespace
{
const juce::String specimenText = "Quick fox 0123456789 % + - / : 440 Hz -6 dB 12 ms 2.5kHz";
const juce::String tipText = "Drag up or down to change the value; double-click to type it with its unit.";
constexpr int margin = 16;
} // namespace

ToolkitPage::ToolkitPage()
    : theme(ovk::ui::resolveTheme(ovk::ui::defaultUiThemeBase(), {})),
      snapshot(ovk::ui::adapters::makeKernelThemeSnapshot(theme, 0))
{
    hub = std::make_unique<ovk::ui::TooltipHub>(this, theme, nullptr, 600, nullptr);
    // Needed here for its look: paint() borrows themedLook() to measure and draw the sample
    // tooltip.
    specimen = std::make_unique<ovk::ui::ThemedTooltipWindow>(nullptr, theme, 600);

    entry.setText("2.5kHz");
    entry.setTooltip("Type a value with or without its unit.");
    entry.onTextChange = [this] { updateEntry(); };
    addAndMakeVisible(entry);
    const char* units[] = {"none", "Hz / kHz", "dB", "%", ":1", "ms", "x (suffix)"};
    // Ids start at 1 because a ComboBox keeps 0 for no selection. updateEntry() subtracts the 1
    // again, so the order of the names must follow UnitKind: id 2, "Hz / kHz", becomes unit value
    // 1.
    for (int i = 0; i < 7; ++i)
        unit.addItem(units[i], i + 1);
    unit.setSelectedId(2, juce::dontSendNotification);
    unit.onChange = [this] { updateEntry(); };
    addAndMakeVisible(unit);
    entryResult.setColour(juce::Label::textColourId, theme.palette[ovk::ui::palette::text]);
    addAndMakeVisible(entryResult);
    addAndMakeVisible(dragBox);

    overlayButton.onClick = [this]
    {
        // The overlay has to be visible before its button can take the keyboard focus.
        overlay.setVisible(true);
        overlayOk.grabKeyboardFocus();
    };
    addAndMakeVisible(overlayButton);
    overlayOk.onClick = [this] { overlay.setVisible(false); };
    overlayCancel.onClick = [this] { overlay.setVisible(false); };
    overlay.addAndMakeVisible(overlayOk);
    overlay.addAndMakeVisible(overlayCancel);
    // Added without being made visible, so the page opens with the overlay hidden; its buttons are
    // already visible and appear along with it.
    addChildComponent(overlay);

    setWantsKeyboardFocus(true);
    // The initial text and unit were set before or without a callback, so the first result is
    // worked out here.
    updateEntry();
}

ToolkitPage::~ToolkitPage() = default;

void ToolkitPage::updateEntry()
{
    ovk::ui::kernel::FormatSpec spec;
    spec.unit = static_cast<ovk::ui::kernel::UnitKind>(unit.getSelectedId() - 1);
    spec.affix.push_back('x');
    const auto value = ovk::ui::kernel::parseEntryValue(entry.getText().toStdString(), spec);
    // The test is for a parsed result and not for a non-zero one, so an entry that parses to 0
    // still counts as read.
    entryResult.setText(value ? "reads " + juce::String(*value) : "refused", juce::dontSendNotification);
    entryResult.setFont(ovk::ui::adapters::makeFont(snapshot, 3, 1.0f));
}

void ToolkitPage::paintFaces(juce::Graphics& g, juce::Rectangle<int> area) const
{
    struct Face
    {
        ov::FontId id;
        const char* name;
    };
    const Face faces[] = {{4, "Inter Regular"},
                          {5, "Inter SemiBold"},
                          {0, "JetBrains Mono Regular"},
                          {1, "JetBrains Mono Medium"}};
    g.setColour(juce::Colour(0xffe2e8f0));
    // Each face takes a 50 px row, so the four use 200 of the 210 px that paint() sets aside. The
    // name takes the first 170 px and the three sizes stack in what remains.
    for (const auto& face : faces)
    {
        auto row = area.removeFromTop(50);
        g.setFont(ov::Fonts::caption(12.0f));
        g.setColour(theme.palette[4]);
        g.drawText(face.name, row.removeFromLeft(170), juce::Justification::topLeft);
        auto samples = row;
        for (const float size : {10.0f, 13.0f, 18.0f})
        {
            g.setColour(juce::Colour(0xffe2e8f0));
            g.setFont(ov::Fonts::fontFromId(face.id, size));
            g.drawText(specimenText, samples.removeFromTop(static_cast<int>(size) + 4),
                       juce::Justification::left);
        }
    }
}

void ToolkitPage::paintRoles(juce::Graphics& g, juce::Rectangle<int> area) const
{
    const int columnWidth = area.getWidth() / 2;
    for (int role = 0; role < ovk::ui::kernel::textRoleCount; ++role)
    {
        // Twelve roles go in a column, 26 px apart: role 14 falls in the second column, 2 * 26 =
        // 52 px down. paint() reserves 12 * 26 px to match.
        auto column = area.withWidth(columnWidth).withX(area.getX() + (role / 12) * columnWidth);
        auto row = column.withY(area.getY() + (role % 12) * 26).withHeight(26);
        const auto font = ovk::ui::adapters::makeFont(snapshot, role, 1.0f);
        g.setFont(font);
        g.setColour(role == 9 ? theme.palette[ovk::ui::palette::accent] : juce::Colour(0xffe2e8f0));
        g.drawText("Role " + juce::String(role) + " " + juce::String(font.getHeight(), 1) + " px 0-9 %+-/",
                   row, juce::Justification::centredLeft);
    }
}

void ToolkitPage::paintPalette(juce::Graphics& g, juce::Rectangle<int> area) const
{
    // Two strips of swatches, the theme's palette above the trevane colours. With the gap they
    // take 28 + 4 + 20 = 52 px of the 60 that paint() allows.
    auto top = area.removeFromTop(28);
    for (const auto& colour : theme.palette)
    {
        g.setColour(colour);
        g.fillRect(top.removeFromLeft(28).reduced(2));
    }
    area.removeFromTop(4);
    auto bottom = area.removeFromTop(20);
    for (const auto& colour : theme.trevane.colours)
    {
        g.setColour(colour);
        g.fillRect(bottom.removeFromLeft(20).reduced(1));
    }
}

void ToolkitPage::paint(juce::Graphics& g)
{
    g.fillAll(theme.palette[2]);
    auto area = getLocalBounds().reduced(margin);
    paintFaces(g, area.removeFromTop(210));
    area.removeFromTop(8);
    auto left = area.removeFromLeft(area.getWidth() / 2);
    paintRoles(g, left.removeFromTop(12 * 26));
    left.removeFromTop(8);
    paintPalette(g, left.removeFromTop(60));

    // A tooltip as the themed window paints it, at the size it would take.
    auto right = area.reduced(8, 0);
    const auto tipBounds =
        specimen->themedLook().getTooltipBounds(tipText, {right.getX(), right.getY()}, getLocalBounds());
    // drawTooltip() takes a size but no position, so the origin is moved to place it. The saved
    // state puts the origin back when paint() returns.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(right.getPosition() + juce::Point<int>(4, 4));
    specimen->themedLook().drawTooltip(g, tipText, tipBounds.getWidth(), tipBounds.getHeight());
}

void ToolkitPage::resized()
{
    auto area = getLocalBounds().reduced(margin);
    // 218 is the 210 px of faces plus the 8 px gap in paint(), which brings this column level with
    // the painted tooltip. The next 90 px are left free for that tooltip.
    area.removeFromTop(218);
    auto right = area.removeFromRight(area.getWidth() / 2).reduced(8, 0);
    right.removeFromTop(90);
    auto entryRow = right.removeFromTop(30);
    entry.setBounds(entryRow.removeFromLeft(150));
    entryRow.removeFromLeft(8);
    unit.setBounds(entryRow.removeFromLeft(120));
    entryRow.removeFromLeft(8);
    entryResult.setBounds(entryRow);
    right.removeFromTop(16);
    auto dragRow = right.removeFromTop(140);
    dragBox.setBounds(dragRow.removeFromLeft(120));
    dragRow.removeFromLeft(16);
    overlayButton.setBounds(dragRow.removeFromTop(30).removeFromLeft(140));
    overlay.setBounds(right.removeFromTop(80).removeFromLeft(260));
    // These positions are relative to the overlay. In its full 260 by 80 px, the buttons span 20
    // to 120 and 140 to 240, leaving 20 px at the sides and 25 above and below.
    overlayOk.setBounds(20, 25, 100, 30);
    overlayCancel.setBounds(140, 25, 100, 30);
}

bool ToolkitPage::keyPressed(const juce::KeyPress& key)
{
    if (overlay.isVisible())
        return ovk::ui::adapters::handleModalTab(overlay, key);
    // Returning false leaves the key unhandled, so it can travel on to the parent components.
    return false;
}
} // namespace pomwick::gallery
