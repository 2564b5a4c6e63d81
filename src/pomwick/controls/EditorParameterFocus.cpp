/*
 * Mouse events from anywhere in the host go to route(), which climbs the parents until it finds a
 * component that names a parameter, then calls select(). That looks the ID up in the sound table,
 * finds or creates the readout for it, and swaps it with the one on view. Readouts are created on
 * first use and kept hidden afterwards, so current is a plain pointer into the owned list. clear()
 * hides them without destroying them.
 */
#include "pomwick/controls/EditorParameterFocus.h"

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"

#include <algorithm>
#include <cstring>

namespace pomwick::ui
{
namespace
{
constexpr auto readoutPrefix = "readout-";

const sound::Parameter* findRow(const char* parameterId)
{
    // Null and unknown IDs both give null, which lets select() ignore components whose ID is not a
    // sound parameter. The text is compared, since callers pass pointers into temporary strings.
    if (parameterId == nullptr)
        return nullptr;
    const auto it = std::find_if(sound::parameters.begin(), sound::parameters.end(),
                                 [parameterId](const sound::Parameter& row)
                                 { return std::strcmp(row.id, parameterId) == 0; });
    return it == sound::parameters.end() ? nullptr : &*it;
}

bool containsAny(const juce::String& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.contains(w); });
}
} // namespace

EditorParameterFocus::EditorParameterFocus(PomwickProcessor& p, juce::Component& watched)
    : processor(p),
      host(watched)
{
    setComponentID("editor-active-readout");
    host.addMouseListener(this, true);
}

EditorParameterFocus::~EditorParameterFocus()
{
    host.removeMouseListener(this);
    // The pointer is dropped before the readouts it may refer to are destroyed.
    current = nullptr;
    readouts.clear();
}

juce::String EditorParameterFocus::titleFor(const char* parameterId, const juce::String& name)
{
    static const std::pair<const char*, const char*> endings[] = {
        {"attack", "Attack"}, {"decay", "Decay"}, {"sustain", "Sustain"}, {"release", "Release"},
        {"level", "Level"},   {"resonance", "Q"}, {"cutoff", "Cutoff"},   {"phase", "Phase"},
        {"rate", "Rate"},     {"fine", "Fine"},   {"gain", "Gain"}};
    const auto lower = juce::String(parameterId).toLowerCase();
    // The first matching ending wins, whatever the letter case; without a match the parameter's
    // own name is used.
    for (const auto& [ending, title] : endings)
        if (lower.endsWith(ending))
            return title;
    return name;
}

juce::String EditorParameterFocus::unitFor(const char* parameterId)
{
    const auto id = juce::String(parameterId).toLowerCase();
    const bool sketch = id.startsWith("sketch");
    // The first test that matches decides, so the order matters. An ID such as "velocityCutoff" is
    // kept out of this one and reaches " oct" further down.
    if (id.contains("cutoff") && !id.contains("velocity") && !id.contains("pressure") && !sketch)
        return " Hz";
    if (containsAny(id, {"attack", "decay", "release", "glide", "fade", "seam"}))
        return " ms";
    if (id.contains("resonance"))
        return " Q";
    if (id.contains("rate"))
        return " Hz";
    if (id.contains("phase"))
        return " deg";
    if (id.contains("fine"))
        return " cents";
    if (id.contains("gain"))
        return " dB";
    if (containsAny(id, {"velocitycutoff", "pressurecutoff"}) || sketch)
        return " oct";
    if (containsAny(id, {"level", "sustain", "depth", "tracking", "gesture", "start", "end", "edge"}))
        return "%";
    return {};
}

void EditorParameterFocus::select(const char* parameterId, bool exactEntry, const juce::String& unit)
{
    if (!isVisible())
        return;
    const auto* row = findRow(parameterId);
    if (row == nullptr)
        return;
    // This string is the key of the cache, so the lookup below relies on a readout carrying it as
    // its component ID.
    const auto readoutId = juce::String(readoutPrefix) + row->id;
    // A busy readout blocks other parameters but not its own, so typed entry can still be
    // requested for it.
    if (current != nullptr && current->isBusy() && current->getComponentID() != readoutId)
        return;

    auto found = std::find_if(readouts.begin(), readouts.end(),
                              [&](const auto& r) { return r->getComponentID() == readoutId; });
    ParameterReadout* chosen = found != readouts.end() ? found->get() : nullptr;
    // The unit counts only here: a later call with another unit gets the existing readout
    // unchanged. The readout is given row->id from the table, because parameterId may point into a
    // string that ends with the caller's statement.
    if (chosen == nullptr)
    {
        auto* parameter = processor.parameters().getParameter(row->id);
        const auto name = parameter != nullptr ? parameter->getName(32) : juce::String(row->id);
        auto made = std::make_unique<ParameterReadout>(processor, row->id, titleFor(row->id, name),
                                                       unit.isNotEmpty() ? unit : unitFor(row->id), 1.0);
        addChildComponent(*made);
        made->setBounds(getLocalBounds());
        chosen = made.get();
        readouts.push_back(std::move(made));
    }

    if (current != nullptr && current != chosen)
        current->setVisible(false);
    current = chosen;
    current->setVisible(true);
    if (exactEntry)
        current->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}

void EditorParameterFocus::clear()
{
    // Every readout is cancelled, even one in use, but all stay cached for the next select().
    for (auto& readout : readouts)
    {
        readout->cancel();
        readout->setVisible(false);
    }
    current = nullptr;
}

void EditorParameterFocus::route(juce::Component* component)
{
    // Pointing at this area must not select anything, or moving onto the readout could change it.
    if (component == nullptr || component == this || isParentOf(component))
        return;
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        const auto id = c->getComponentID();
        if (id.startsWith(readoutPrefix))
        {
            const auto parameter = id.fromFirstOccurrenceOf(readoutPrefix, false, false);
            select(parameter.toRawUTF8(), false);
            return;
        }
        if (auto* slider = dynamic_cast<juce::Slider*>(c))
        {
            // The climb ends at the nearest slider even if select() rejects its ID, so a parent's
            // parameter is not shown instead.
            select(id.toRawUTF8(), false, slider->getTextValueSuffix());
            return;
        }
        if (c->getProperties().contains("parameterId"))
        {
            select(c->getProperties()["parameterId"].toString().toRawUTF8(), false);
            return;
        }
        // The host itself is still tested, but nothing above it.
        if (c == &host)
            return;
    }
}

void EditorParameterFocus::mouseEnter(const juce::MouseEvent& e)
{
    route(e.eventComponent);
}

void EditorParameterFocus::mouseDown(const juce::MouseEvent& e)
{
    if (auto* button = dynamic_cast<juce::Button*>(e.eventComponent))
    {
        const auto id = button->getComponentID();
        // Buttons with these IDs drop the shown readout before the press is routed like any other.
        if (id.contains("view-") || id.endsWith("-page") || id == "sample-tuning")
            clear();
    }
    route(e.eventComponent);
}

void EditorParameterFocus::resized()
{
    // Hidden readouts are resized as well, because select() sets bounds only when it creates one.
    for (auto& readout : readouts)
        readout->setBounds(getLocalBounds());
}
} // namespace pomwick::ui
