/*
 * Saves a stage's settings and input as version-1 JSON and loads them back under strict limits.
 * Loading checks the size, the syntax, the version and the node count before it reads single
 * values through Reader, which remembers the first failure. Values go into local copies that
 * replace the caller's only after everything has passed, so a refused file changes nothing but the
 * message. The ranges in the reading functions are the format's limits; saving does not apply
 * them.
 */
#include "pomwick/stage/SceneFile.h"

#include "pomwick/stage/DefaultScene.h"

#include "ovk/json/BoundedJson.h"

#include <cmath>
#include <limits>

namespace pomwick::stage
{
namespace
{
// Built from pointer and length, so the id need not end in a null character.
juce::String nodeId(std::size_t index)
{
    const auto id = ids[index];
    return juce::String(id.data(), id.size());
}

// Reads the members of one JSON object by the rules of the format; the first broken rule makes
// the whole reader fail.
class Reader
{
public:
    explicit Reader(const juce::var& objectToRead) : object(objectToRead) {}

    bool ok() const { return good; }

    // Leaves `target` as it was when an optional member is missing or the value is refused, so
    // whatever the caller put there beforehand serves as the default.
    void number(const char* key, float minimum, float maximum, float& target, bool required = true)
    {
        const juce::var* value = member(key, required);
        if (value == nullptr)
            return;
        // juce::var also converts strings and booleans to numbers, so the type test below is what
        // refuses "5" or true.
        const double number = static_cast<double>(*value);
        // Bounds as floats, widened: a float the writer stored at a bound reads back within it.
        if (!(value->isInt() || value->isInt64() || value->isDouble()) || !std::isfinite(number) ||
            number < static_cast<double>(minimum) || number > static_cast<double>(maximum))
            good = false;
        else
            target = static_cast<float>(number);
    }

    // Always optional. A number held as a double is refused, even a whole one.
    void integer(const char* key, int minimum, int maximum, int& target)
    {
        const juce::var* value = member(key, false);
        if (value == nullptr)
            return;
        // Compared as 64 bits before narrowing: 4294967296 would otherwise turn into 0 and pass a
        // range that holds 0.
        const auto number = static_cast<juce::int64>(*value);
        if (!(value->isInt() || value->isInt64()) || number < minimum || number > maximum)
            good = false;
        else
            target = static_cast<int>(number);
    }

    // Takes JSON true or false only; 0 and 1 are refused.
    void boolean(const char* key, bool& target, bool required = false)
    {
        const juce::var* value = member(key, required);
        if (value == nullptr)
            return;
        if (!value->isBool())
            good = false;
        else
            target = static_cast<bool>(*value);
    }

private:
    // The member to read, or null when there is nothing to read (a missing required member fails).
    const juce::var* member(const char* key, bool required)
    {
        // After one failure nothing more is read, so callers can list their members and test ok()
        // once at the end.
        if (!good)
            return nullptr;
        auto* properties = object.getDynamicObject();
        const juce::var* value =
            properties != nullptr ? properties->getProperties().getVarPointer(key) : nullptr;
        // A value that is no object fails even for an optional member. A member present as null
        // counts as found and then fails its type test.
        if (value == nullptr && (required || properties == nullptr))
            good = false;
        return value;
    }

    juce::var object;
    bool good = true;
};

// Once a board is given, all seven members are required. `board` may be partly filled when this
// returns false, so pass one that can be thrown away.
bool readBoard(const juce::var& value, BoardPlacement& board)
{
    if (!value.isObject())
        return false;
    Reader reader(value);
    reader.number("x", -300.0f, 300.0f, board.x);
    reader.number("y", -200.0f, 200.0f, board.y);
    reader.number("scale", 0.5f, 1.5f, board.scale);
    reader.number("rotation", -15.0f, 15.0f, board.rotation);
    reader.number("lift", 0.0f, 40.0f, board.lift);
    reader.number("shadow", 0.0f, 0.6f, board.shadow);
    reader.number("frameOpacity", 0.0f, 1.0f, board.frameOpacity);
    return reader.ok();
}

// Nodes are matched by position: entry `index` must carry that node's id, so a reordered list is
// refused. Parent, width and height are not read and stay as the caller set them. Like readBoard,
// it may leave `part` half filled on failure.
bool readNode(const juce::var& value, std::size_t index, Part& part)
{
    if (!value.isObject())
        return false;
    const juce::var& id = value["id"];
    if (!id.isString() || id.toString() != nodeId(index))
        return false;
    Reader reader(value);
    reader.number("x", -400.0f, 1800.0f, part.x);
    reader.number("y", -400.0f, 1200.0f, part.y);
    reader.number("z", -400.0f, 400.0f, part.z);
    reader.number("scale", 0.2f, 2.5f, part.scale);
    reader.number("rotation", -90.0f, 90.0f, part.rotation);
    reader.number("opacity", 0.0f, 1.0f, part.opacity);
    reader.number("motion", 0.0f, 2.0f, part.motion);
    reader.number("shadow", 0.0f, 1.0f, part.shadow);
    reader.number("yaw", -15.0f, 15.0f, part.yaw, false);
    reader.number("pitch", -15.0f, 15.0f, part.pitch, false);
    reader.number("edge", 0.0f, 3.0f, part.edge, false);
    reader.boolean("visible", part.visible, true);
    return reader.ok();
}
} // namespace

// One text serves every kind of failure; parse does not tell which rule was broken.
const juce::String& SceneFile::failureMessage()
{
    static const juce::String message("Could not load this scene. Choose a version-1 Pomwick Tumblet scene "
                                      "JSON; the current scene is unchanged.");
    return message;
}

// Writes each member that parse reads, under the same names, so a new member has to be added in
// both. Values go out unchecked: a time above 86400 is written here but refused on loading. The
// facing direction and each part's parent, width and height are not saved.
juce::String SceneFile::serialize(const Settings& settings, Input input)
{
    const auto number = [](float value) { return juce::var(static_cast<double>(value)); };
    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty("version", 1);
    root->setProperty("light", number(settings.light));
    root->setProperty("parallax", number(settings.parallax));
    root->setProperty("camera", number(settings.camera));
    root->setProperty("time", number(input.time));
    root->setProperty("energy", number(input.energy));
    root->setProperty("lookX", number(input.lookX));
    root->setProperty("lookY", number(input.lookY));
    root->setProperty("press", number(input.press));
    root->setProperty("attack", number(input.attack));
    root->setProperty("recoil", number(input.recoil));
    root->setProperty("attention", number(input.attention));
    root->setProperty("focus", input.focus);
    root->setProperty("object", input.object);
    root->setProperty("reduced", input.reduced);
    root->setProperty("solo", input.solo);
    root->setProperty("surface", input.surface);

    auto board = std::make_unique<juce::DynamicObject>();
    board->setProperty("x", number(input.board.x));
    board->setProperty("y", number(input.board.y));
    board->setProperty("scale", number(input.board.scale));
    board->setProperty("rotation", number(input.board.rotation));
    board->setProperty("lift", number(input.board.lift));
    board->setProperty("shadow", number(input.board.shadow));
    board->setProperty("frameOpacity", number(input.board.frameOpacity));
    // The var takes over the released object and deletes it through its reference count.
    root->setProperty("board", juce::var(board.release()));

    // Written in index order, which readNode relies on when it compares ids.
    juce::Array<juce::var> nodes;
    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        const Part& part = settings.parts[i];
        auto node = std::make_unique<juce::DynamicObject>();
        node->setProperty("id", nodeId(i));
        node->setProperty("x", number(part.x));
        node->setProperty("y", number(part.y));
        node->setProperty("z", number(part.z));
        node->setProperty("scale", number(part.scale));
        node->setProperty("rotation", number(part.rotation));
        node->setProperty("opacity", number(part.opacity));
        node->setProperty("motion", number(part.motion));
        node->setProperty("shadow", number(part.shadow));
        node->setProperty("yaw", number(part.yaw));
        node->setProperty("pitch", number(part.pitch));
        node->setProperty("edge", number(part.edge));
        node->setProperty("visible", part.visible);
        nodes.add(juce::var(node.release()));
    }
    root->setProperty("nodes", nodes);
    return juce::JSON::toString(juce::var(root.release()), false, 15);
}

// On success `settings` and `input` are replaced whole and `message` is empty; on failure both
// keep their values and `message` holds the failure text.
bool SceneFile::parse(const juce::String& text, Settings& settings, Input& input, juce::String& message)
{
    // Set first so that each early return below already carries it.
    message = failureMessage();
    // Measured in UTF-8 bytes, not characters, and before parsing, so an oversized text costs no
    // parsing work.
    if (text.getNumBytesAsUTF8() > static_cast<std::size_t>(maximumBytes))
        return false;

    juce::var root;
    if (!ovk::json::BoundedJson::parse(text, root) || !root.isObject())
        return false;
    const juce::var& version = root["version"];
    if (!(version.isInt() || version.isInt64()) || static_cast<juce::int64>(version) != 1)
        return false;
    const auto* nodes = root["nodes"].getArray();
    // The exact count keeps the indexing in the node loop within the array.
    if (nodes == nullptr || nodes->size() != static_cast<int>(nodeCount))
        return false;

    // The default scene supplies what the format leaves out, such as each part's parent and size.
    Settings newSettings = DefaultScene::settings();
    Input newInput;
    Reader reader(root);
    reader.number("light", 0.0f, 1.0f, newSettings.light);
    reader.number("parallax", 0.0f, 2.0f, newSettings.parallax);
    reader.number("camera", 900.0f, 3000.0f, newSettings.camera);
    if (!reader.ok())
        return false;

    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        Part part = newSettings.parts[i];
        // These three are optional in a node. Zeroing them makes a missing one mean flat and
        // without edge instead of taking the default scene's value.
        part.yaw = 0.0f;
        part.pitch = 0.0f;
        part.edge = 0.0f;
        if (!readNode(nodes->getReference(static_cast<int>(i)), i, part))
            return false;
        newSettings.parts[i] = part;
    }

    // Everything from here on is optional: a missing member keeps the value a new Input starts
    // with.
    reader.number("time", 0.0f, 86400.0f, newInput.time, false);
    reader.number("energy", 0.0f, 1.0f, newInput.energy, false);
    reader.number("lookX", -1.0f, 1.0f, newInput.lookX, false);
    reader.number("lookY", -1.0f, 1.0f, newInput.lookY, false);
    reader.number("press", 0.0f, 1.0f, newInput.press, false);
    reader.number("attack", 0.0f, 1.0f, newInput.attack, false);
    reader.number("recoil", -1.0f, 1.0f, newInput.recoil, false);
    reader.number("attention", 0.0f, 1.0f, newInput.attention, false);
    reader.integer("object", -1, 8, newInput.object);
    // -1 selects no node: project applies focus and solo only from 0 up.
    reader.integer("focus", -1, 9, newInput.focus);
    reader.boolean("reduced", newInput.reduced);
    reader.integer("solo", -1, 9, newInput.solo);
    reader.integer("surface", 0, 2, newInput.surface);
    if (!reader.ok())
        return false;
    // A missing board keeps the default placement, but one that is present and broken refuses the
    // whole scene.
    if (root.hasProperty("board") && !readBoard(root["board"], newInput.board))
        return false;

    // The first writes to the caller's scene, placed after the last check that can fail.
    settings = newSettings;
    input = newInput;
    message.clear();
    return true;
}
} // namespace pomwick::stage
