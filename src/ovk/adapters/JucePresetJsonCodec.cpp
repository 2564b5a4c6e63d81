/*
 * Turns encoded preset documents into preset records and back, with JUCE's JSON reader and writer
 * at the centre and stricter checks around them. Decoding bounds the raw bytes first (size, text
 * form, nesting, digit runs), then parses, then reads typed members into a record, and last checks
 * the texts of the finished record. Encoding starts from the same limits, so a record that could
 * not be read back is refused before JSON is built. The helpers keep no state between calls.
 * Failures are returned as a status with a message, not thrown.
 */
#include "ovk/adapters/JucePresetJsonCodec.h"

#include "ovk/files/StrictUtf8.h"
#include "ovk/json/BoundedJson.h"
#include "ovk/json/DigitRuns.h"
#include "ovk/preset/PresetBase64.h"
#include "ovk/preset/PresetText.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <optional>

namespace ovk::adapters
{
namespace
{
using preset::PresetEncodedDocument;
using preset::PresetRecord;
using preset::PresetSource;
using DecodeResult = preset::PresetStorageValueResult<PresetRecord>;
using EncodeResult = preset::PresetStorageValueResult<PresetEncodedDocument>;

// Static literals, because `prescan` returns them as bare pointers and uses nullptr for success.
constexpr const char* notAnObject = "preset JSON is not an object";
constexpr const char* unavailable = "preset JSON object is unavailable";
constexpr const char* missingIdentity = "preset JSON is missing required identity or state";
constexpr const char* missingFactoryId = "factory preset is missing stable identity";
constexpr const char* notLoadable = "preset record is not loadable";
constexpr const char* tooLarge = "preset JSON is too large";
constexpr const char* notText = "preset JSON is not UTF-8 text";
constexpr const char* tooDeep = "preset JSON is nested too deeply";
constexpr const char* numberTooLong = "preset JSON has a number out of range";
constexpr const char* wrongType = "preset JSON has a member of the wrong type";
constexpr const char* badSortOrder = "preset JSON has a sort order out of range";

// Strict UTF-8 without zero bytes: JUCE's JSON writer writes the other forms its own check lets
// through as other characters than the bytes read.
bool validText(const char* data, std::size_t size)
{
    return files::isStrictUtf8(data, size);
}

bool validText(const std::string& text)
{
    return validText(text.data(), text.size());
}

// Every text of a record: only such records are written, and only such records are read.
bool validTexts(const preset::PresetMetadata& m)
{
    const auto& id = m.identity;
    // Pointers spare copying the strings. Intensity is not listed, as it is written from a label
    // and not from stored text, and the state is raw bytes that travel as base64.
    for (const auto* text : {&id.presetId, &id.pluginId, &id.name, &id.category, &m.author, &m.description,
                             &m.timestamp, &m.engine, &m.useCase})
        if (!validText(*text))
            return false;
    for (const auto& tag : m.tags)
        if (!validText(tag))
            return false;
    return true;
}

// JUCE's JSON writer escapes a character beyond U+FFFF as a UTF-16 surrogate pair, and its reader
// makes each half a character of its own (three bytes each). The halves of a pair are joined back
// into the one character here, so an emoji in a name reads back as written; a half without its
// partner stays, and the text check refuses it.
std::string joinedSurrogatePairs(std::string text)
{
    // Every surrogate half starts with the byte 0xed in this three-byte form, so a text without
    // that byte has nothing to join.
    if (text.find('\xed') == std::string::npos)
        return text;
    // Read as unsigned, since a plain char may be signed and would then never equal 0xed.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        // The length test covers the reads up to i + 5. 0xed also starts ordinary characters
        // (U+D000 to U+D7FF), so the second byte decides: 0xa0 to 0xaf marks a high half, 0xb0 to
        // 0xbf a low one.
        if (i + 6 <= text.size() && byte(i) == 0xed && (byte(i + 1) & 0xf0) == 0xa0 && byte(i + 3) == 0xed &&
            (byte(i + 4) & 0xf0) == 0xb0)
        {
            // Each half gives ten bits. For U+1F600 the bytes are ed a0 bd ed b8 80: high is 0x3d,
            // low is 0x200, and 0x10000 + 0xf400 + 0x200 is 0x1f600, written below as f0 9f 98 80.
            const char32_t high = ((byte(i + 1) & 0x0fu) << 6) | (byte(i + 2) & 0x3fu);
            const char32_t low = ((byte(i + 4) & 0x0fu) << 6) | (byte(i + 5) & 0x3fu);
            const char32_t c = 0x10000 + (high << 10) + low;
            joined += static_cast<char>(0xf0 | (c >> 18));
            joined += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            joined += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            joined += static_cast<char>(0x80 | (c & 0x3f));
            i += 6;
        }
        else
            joined += text[i++];
    }
    return joined;
}

// One pass over the bytes before the JSON reader sees them: its recursion and its number reading are
// only safe within these bounds (the digits of an exponent are gathered in an int). Strings are
// skipped as the reader reads them, in double or single quotes. Returns the failure message, or
// nullptr.
const char* prescan(const char* data, std::size_t size)
{
    int depth = 0;
    json::DigitRuns runs;
    char quote = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (quote != 0)
        {
            // The character after a backslash is stepped over, so an escaped quote does not end
            // the string.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            // Brackets, digits and minus signs inside a string count toward none of the limits
            // below. Exponents within strings get their own check in `decode`.
            continue;
        }
        runs.take(static_cast<unsigned char>(c));
        // Eighteen digits stay below 10^18, under the 64-bit limit of about 9.22 * 10^18; nine
        // exponent digits reach 999999999, under the int limit of 2147483647. One digit more in
        // either is refused.
        if (runs.length() >
            (runs.inExponent() ? JucePresetJsonCodec::longestExponent : JucePresetJsonCodec::longestDigitRun))
            return numberTooLong;
        // JUCE's reader takes the character after a minus (and any spaces) as a digit unchecked.
        if (c == '-')
        {
            auto next = i + 1;
            // Skips a space and the control characters from tab to carriage return, so "-  5"
            // passes while "-x" or a minus at the very end is refused.
            while (next < size && (data[next] == ' ' || (data[next] >= '\t' && data[next] <= '\r')))
                ++next;
            if (next == size || !json::DigitRuns::isDigit(static_cast<unsigned char>(data[next])))
                return notAnObject;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            // Tested before counting: the 32nd level is still accepted, and an opening bracket at
            // depth 32 is refused.
            if (depth >= JucePresetJsonCodec::deepestNesting)
                return tooDeep;
            ++depth;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return nullptr;
}

// A member read as text: absent or null reads as empty; anything but a string is refused.
std::optional<std::string> textOf(const juce::var& object, const char* key)
{
    // A missing key yields a void value rather than an error, which is how absent and null come to
    // be treated alike.
    const auto& v = object[key];
    if (v.isVoid() || v.isUndefined())
        return std::string();
    // nullopt means the wrong type and an empty string means no value; callers must keep the two
    // apart.
    if (!v.isString())
        return std::nullopt;
    return joinedSurrogatePairs(v.toString().toStdString());
}

// A boolean member: absent or null reads as false.
std::optional<bool> truthOf(const juce::var& object, const char* key)
{
    const auto& v = object[key];
    if (v.isVoid() || v.isUndefined())
        return false;
    // Numbers and strings are not converted: 1 or "true" is refused.
    if (!v.isBool())
        return std::nullopt;
    return static_cast<bool>(v);
}

// The sort order, checked for range before any conversion; nullopt when it is not an int32.
std::optional<std::int32_t> sortOrderOf(const juce::var& v)
{
    // A double holds every int32 exactly, so one range check serves integers and fractions alike.
    // 3.0 is taken as 3, while 2.5 and 2147483648 are refused.
    double d = 0.0;
    if (v.isInt() || v.isInt64())
        d = static_cast<double>(static_cast<juce::int64>(v));
    else if (v.isDouble())
        d = static_cast<double>(v);
    else
        return std::nullopt;
    // The range has to be settled before the cast, because converting an out-of-range double to an
    // integer is undefined behaviour.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(d);
}

juce::String juceText(const std::string& text)
{
    // The text is named as UTF-8 explicitly, since JUCE's constructor from a plain char pointer
    // expects ASCII.
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}
} // namespace

bool JucePresetJsonCodec::canDecode(const PresetEncodedDocument& document) const
{
    // Looks only at the format tag and for emptiness, so true does not promise that `decode` will
    // succeed.
    return document.format == PresetEncodedDocument::json && !document.bytes.empty();
}

// The order of the checks matters: each stage relies on the bounds set by the ones before it.
// `unreadable` mostly reports bytes or text that cannot be taken as JSON, `invalid` a parsed
// object whose members do not make a preset.
DecodeResult JucePresetJsonCodec::decode(const PresetEncodedDocument& document) const
{
    if (!canDecode(document))
        return DecodeResult::failure(DecodeResult::unsupported, {});
    const auto* data = reinterpret_cast<const char*>(document.bytes.data());
    const auto size = document.bytes.size();
    // Comes first so that the later passes have bounded work and the size fits the int that JUCE
    // takes.
    if (size > largestDocument)
        return DecodeResult::failure(DecodeResult::unreadable, tooLarge);
    if (!validText(data, size))
        return DecodeResult::failure(DecodeResult::unreadable, notText);
    if (const auto* failure = prescan(data, size))
        return DecodeResult::failure(DecodeResult::unreadable, failure);
    const auto text = juce::String::fromUTF8(data, static_cast<int>(size));
    if (json::BoundedJson::hasOverlongExponentInString(text))
        return DecodeResult::failure(DecodeResult::unreadable, numberTooLong);

    juce::var parsed;
    // An array is also well-formed JSON at the top level, so it is ruled out by a test of its own.
    if (juce::JSON::parse(text, parsed).failed() || !parsed.isObject() || parsed.isArray())
        return DecodeResult::failure(DecodeResult::unreadable, notAnObject);
    if (parsed.getDynamicObject() == nullptr)
        return DecodeResult::failure(DecodeResult::unreadable, unavailable);

    const auto pluginId = textOf(parsed, "plugin_id");
    const auto pluginName = textOf(parsed, "plugin_name");
    const auto name = textOf(parsed, "name");
    const auto category = textOf(parsed, "category");
    const auto state = textOf(parsed, "state_blob_b64");
    const auto author = textOf(parsed, "author");
    const auto description = textOf(parsed, "description");
    const auto timestamp = textOf(parsed, "timestamp");
    const auto factory = truthOf(parsed, "factory");
    // Only the type is judged here; absent members have arrived as empty texts or false and are
    // dealt with below.
    if (!pluginId || !pluginName || !name || !category || !state || !author || !description || !timestamp ||
        !factory)
        return DecodeResult::failure(DecodeResult::invalid, wrongType);

    PresetRecord record;
    auto& m = record.metadata;
    m.identity.pluginId = preset::trimmedPresetText(*pluginId);
    // `encode` writes the same text under both keys; the second serves documents whose plugin_id
    // is absent or blank.
    if (m.identity.pluginId.empty())
        m.identity.pluginId = preset::trimmedPresetText(*pluginName);
    m.identity.name = preset::trimmedPresetText(*name);
    m.identity.category = preset::trimmedPresetText(*category);
    // `encode` refuses an empty category, so a preset without one gets a name here and can be
    // written again.
    if (preset::normalizedIdentityText(m.identity.category).empty())
        m.identity.category = "Uncategorized";

    // The limit applies to the decoded bytes. A full 3 MiB state takes 4 MiB of base64, which
    // leaves 1 MiB of the largest document for everything else.
    auto bytes = preset::decodeBase64(*state, largestState);
    if (m.identity.pluginId.empty() || m.identity.name.empty() || !bytes)
        return DecodeResult::failure(DecodeResult::invalid, missingIdentity);

    // Set before the author, whose default depends on the source.
    m.source = *factory ? PresetSource::factory : PresetSource::user;
    m.author = preset::presetAuthorOrDefault(*author, m.source);
    m.description = *description;
    m.timestamp = *timestamp;
    if (const auto& order = parsed["sort_order"]; !order.isVoid() && !order.isUndefined())
    {
        const auto value = sortOrderOf(order);
        if (!value)
            return DecodeResult::failure(DecodeResult::invalid, badSortOrder);
        m.sortOrder = *value;
    }

    // A metadata member that is absent or not an object is passed over without failure, yet a
    // wrongly typed member inside it fails the whole document.
    if (const auto& meta = parsed["metadata"]; meta.getDynamicObject() != nullptr)
    {
        const auto presetId = textOf(meta, "preset_id");
        const auto engine = textOf(meta, "engine");
        const auto useCase = textOf(meta, "use_case");
        const auto intensity = textOf(meta, "intensity");
        const auto clean = truthOf(meta, "is_clean_starter");
        if (!presetId || !engine || !useCase || !intensity || !clean)
            return DecodeResult::failure(DecodeResult::invalid, wrongType);
        m.identity.presetId = preset::trimmedPresetText(*presetId);
        m.engine = preset::trimmedPresetText(*engine);
        m.useCase = preset::trimmedPresetText(*useCase);
        m.intensity = preset::presetIntensityFromLabel(*intensity);
        m.isCleanStarter = *clean;
        // Tags that are not an array are ignored, but a single element that is not a string
        // refuses the preset.
        if (const auto* tags = meta["tags"].getArray())
        {
            std::vector<std::string> texts;
            for (const auto& tag : *tags)
            {
                if (!tag.isString())
                    return DecodeResult::failure(DecodeResult::invalid, wrongType);
                texts.push_back(joinedSurrogatePairs(tag.toString().toStdString()));
            }
            m.tags = preset::normalizedPresetTags(texts);
        }
    }

    // Has to wait until the metadata is read, as the preset ID comes from there. A user preset may
    // go without one.
    if (m.source == PresetSource::factory && m.identity.presetId.empty())
        return DecodeResult::failure(DecodeResult::invalid, missingFactoryId);
    // An escaped surrogate half without its partner reads as no text the writer can write.
    if (!validTexts(m))
        return DecodeResult::failure(DecodeResult::unreadable, notText);

    record.state.bytes = std::move(*bytes);
    return DecodeResult::success(std::move(record));
}

EncodeResult JucePresetJsonCodec::encode(const PresetRecord& record) const
{
    const auto& m = record.metadata;
    const auto& id = m.identity;
    const auto blank = [](const std::string& text) { return preset::trimmedPresetText(text).empty(); };

    // Only what `decode` takes back is written.
    const auto stateSize = record.state.bytes.size();
    // A category of spaces alone passes, because `decode` replaces it with its default.
    bool loadable = (!id.presetId.empty() || !id.pluginId.empty()) && !id.name.empty() &&
                    !id.category.empty() && stateSize != 0;
    // Narrower than the test above: a record with a preset ID but no plugin ID passes that one and
    // fails here, since `decode` needs the plugin ID.
    loadable = loadable && !blank(id.pluginId) && !blank(id.name) && stateSize <= largestState &&
               !(m.source == PresetSource::factory && blank(id.presetId)) && validTexts(m);
    if (!loadable)
        return EncodeResult::failure(EncodeResult::invalid, notLoadable);

    // `root` takes shared ownership of the object at once and keeps it alive while the raw pointer
    // is used; `meta` below is held the same way through its property.
    auto* object = new juce::DynamicObject();
    juce::var root(object);
    // `decode` does not read this member, so changing the number alone does not alter how a
    // document is read.
    object->setProperty("schema_version", 1);
    object->setProperty("plugin_id", juceText(id.pluginId));
    object->setProperty("plugin_name", juceText(id.pluginId));
    object->setProperty("name", juceText(id.name));
    object->setProperty("category", juceText(id.category));
    object->setProperty("author", juceText(m.author));
    object->setProperty("description", juceText(m.description));
    object->setProperty("timestamp", juceText(m.timestamp));
    object->setProperty("factory", m.source == PresetSource::factory);
    // Left out when unset, and `decode` then leaves the record's own default in place.
    if (m.sortOrder != preset::PresetMetadata::noSortOrder)
        object->setProperty("sort_order", m.sortOrder);
    object->setProperty("state_blob_b64", juce::String(preset::encodeBase64(record.state.bytes)));

    auto* meta = new juce::DynamicObject();
    object->setProperty("metadata", juce::var(meta));
    // Empty members are omitted from here on, as absent ones read back as empty or false.
    if (!id.presetId.empty())
        meta->setProperty("preset_id", juceText(id.presetId));
    if (!m.engine.empty())
        meta->setProperty("engine", juceText(m.engine));
    if (!m.useCase.empty())
        meta->setProperty("use_case", juceText(m.useCase));
    if (const auto label = preset::presetIntensityLabel(m.intensity); !label.empty())
        meta->setProperty("intensity", juce::String(std::string(label)));
    if (!m.tags.empty())
    {
        juce::Array<juce::var> tags;
        for (const auto& tag : m.tags)
            tags.add(juceText(tag));
        meta->setProperty("tags", tags);
    }
    if (m.isCleanStarter)
        meta->setProperty("is_clean_starter", true);

    const auto text = juce::JSON::toString(root, true, 15).toStdString();
    // Can only be tested on the finished text, because escaping lengthens it: a four-byte emoji
    // becomes two escapes of six characters each.
    if (text.size() > largestDocument)
        return EncodeResult::failure(EncodeResult::invalid, documentTooLarge);
    PresetEncodedDocument document;
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    document.bytes.assign(first, first + text.size());
    return EncodeResult::success(std::move(document));
}
} // namespace ovk::adapters
