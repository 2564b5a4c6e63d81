/*
 * Checks the preset codec in both directions: which JSON documents it reads, what record comes
 * out, and what text it writes for a record. Decoding cases mostly start from one valid document
 * whose members documentText() swaps or drops, and encoding cases from loadableRecord(), so a case
 * differs from good input only where it means to. The round-trip tests feed encoded documents back
 * to the decoder and compare the fields. Results carry a numeric kind, 0 for success.
 */
#include "ovk/adapters/JucePresetJsonCodec.h"
#include "ovk/preset/PresetBase64.h"
#include "ovk/preset/PresetText.h"
#include "pomwick_test/SeedCorpus.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using ovk::adapters::JucePresetJsonCodec;
using namespace ovk::preset;

namespace
{
// The table compares messages exactly, so rewording one in the codec means changing it here as
// well. One text covers a missing, null, blank or undecodable required member, which is why the
// state rows with bad Base64 expect it too.
constexpr const char* missing = "preset JSON is missing required identity or state";
constexpr const char* wrongType = "preset JSON has a member of the wrong type";
constexpr const char* badSortOrder = "preset JSON has a sort order out of range";

// The copy runs over the string's length, not to a terminator, so the zero byte and broken UTF-8
// of some cases reach the codec unchanged. The format keeps its default, which the codec accepts.
PresetEncodedDocument documentOf(const std::string& text)
{
    PresetEncodedDocument d;
    for (const char c : text)
        d.bytes.push_back(static_cast<std::byte>(c));
    return d;
}

// A valid user document with members replaced (a raw JSON value) or removed (nullopt).
std::string documentText(const std::map<std::string, std::optional<std::string>>& changes = {})
{
    // A vector keeps the members in this order, and a replaced member keeps its place. Values are
    // raw JSON, so a string needs quotes of its own: a bare 5 for the name makes it a number.
    std::vector<std::pair<std::string, std::string>> members{
        {"schema_version", "1"},
        {"plugin_id", "\"OvkPomwickTumblet\""},
        {"plugin_name", "\"OvkPomwickTumblet\""},
        {"name", "\"Warm Pad\""},
        {"category", "\"My sounds\""},
        {"author", "\"\""},
        {"description", "\"\""},
        {"timestamp", "\"\""},
        {"factory", "false"},
        {"state_blob_b64", "\"QUJD\""},
        {"metadata", "{\"preset_id\": \"abc\"}"},
    };
    std::string text = "{";
    auto emit = [&](const std::string& key, const std::string& value)
    {
        if (text.size() > 1)
            text += ", ";
        text += "\"" + key + "\": " + value;
    };
    for (const auto& [key, value] : members)
    {
        // Three outcomes: no entry keeps the default, an entry with a value replaces it, and an
        // entry holding nullopt writes nothing, which leaves the member out of the document.
        const auto change = changes.find(key);
        if (change == changes.end())
            emit(key, value);
        else if (change->second)
            emit(key, *change->second);
    }
    // Keys the base document lacks, such as sort_order or extra, go at the end in the map's sorted
    // order. Without the none_of test a replaced member would be written twice.
    for (const auto& [key, value] : changes)
        if (value &&
            std::none_of(members.begin(), members.end(), [&](const auto& m) { return m.first == key; }))
            emit(key, *value);
    return text + "}";
}

PresetStorageValueResult<PresetRecord> decode(const std::string& text)
{
    return JucePresetJsonCodec{}.decode(documentOf(text));
}

// Depth 2 gives [[]]. As the value of a member it sits inside the document's own object, so
// nested(31) makes a document 32 levels deep, which the codec takes, and nested(32) makes 33,
// which it refuses.
std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The size counts the bytes before encoding: 3,145,728 of them become 4,194,304 characters, four
// for each three bytes.
std::string base64OfSize(std::size_t size)
{
    return encodeBase64(std::vector<std::byte>(size, std::byte{7}));
}
} // namespace

TEST(JucePresetJsonCodec, DecodesATableOfDocuments)
{
    struct Case
    {
        const char* what;
        std::string text;
        // In this table 0 means read, 3 a document that parsed but whose members are refused, 4 an
        // empty document, and 5 text refused as a whole for its size, encoding, nesting, numbers
        // or syntax.
        std::int32_t kind;
        std::string message;
    };
    // Some rows pair up around a limit: 5,242,880 bytes of document, 3,145,728 of state, 32 levels
    // of nesting or 9 exponent digits are accepted, and one more is refused. The rows with a long
    // exponent inside a string show where it counts: directly in an array it is refused, as a
    // member's own string it is read. A doubled backslash leaves the JSON escape for the codec to
    // resolve, and the literal with \x15 is split because the digits after it would otherwise join
    // the hex escape.
    const std::vector<Case> cases{
        {"valid", documentText(), 0, ""},
        {"no plugin_id, plugin_name instead", documentText({{"plugin_id", "\"  \""}}), 0, ""},
        {"no plugin id at all", documentText({{"plugin_id", std::nullopt}, {"plugin_name", std::nullopt}}), 3,
         missing},
        {"no name", documentText({{"name", std::nullopt}}), 3, missing},
        {"blank name", documentText({{"name", "\" \\t \""}}), 3, missing},
        {"no state", documentText({{"state_blob_b64", std::nullopt}}), 3, missing},
        {"no category", documentText({{"category", std::nullopt}}), 0, ""},
        {"no author, factory, metadata",
         documentText({{"author", std::nullopt}, {"factory", std::nullopt}, {"metadata", std::nullopt}}), 0,
         ""},
        {"null name", documentText({{"name", "null"}}), 3, missing},
        {"name a number", documentText({{"name", "5"}}), 3, wrongType},
        {"name an object", documentText({{"name", "{}"}}), 3, wrongType},
        {"plugin_id an array", documentText({{"plugin_id", "[]"}}), 3, wrongType},
        {"state a number", documentText({{"state_blob_b64", "123"}}), 3, wrongType},
        {"author a bool", documentText({{"author", "true"}}), 3, wrongType},
        {"factory a string", documentText({{"factory", "\"true\""}}), 3, wrongType},
        {"preset_id a number", documentText({{"metadata", "{\"preset_id\": 1}"}}), 3, wrongType},
        {"tags with a number", documentText({{"metadata", "{\"tags\": [\"a\", 1]}"}}), 3, wrongType},
        {"clean starter a string", documentText({{"metadata", "{\"is_clean_starter\": \"yes\"}"}}), 3,
         wrongType},
        {"metadata a string", documentText({{"metadata", "\"x\""}}), 0, ""},
        {"sort_order a string", documentText({{"sort_order", "\"3\""}}), 3, badSortOrder},
        {"sort_order 1e300", documentText({{"sort_order", "1e300"}}), 3, badSortOrder},
        {"sort_order 2^31", documentText({{"sort_order", "2147483648"}}), 3, badSortOrder},
        {"sort_order 1.5", documentText({{"sort_order", "1.5"}}), 3, badSortOrder},
        {"sort_order -2^31", documentText({{"sort_order", "-2147483648"}}), 0, ""},
        {"25-digit integer", documentText({{"sort_order", "1234567890123456789012345"}}), 5,
         "preset JSON has a number out of range"},
        // Found by fuzzing: JUCE's reader gathers an exponent's digits in an int.
        {"an exponent of 10 digits", documentText({{"extra", "1e3214748364"}}), 5,
         "preset JSON has a number out of range"},
        {"a signed exponent of 10 digits", documentText({{"extra", "1.5E-3214748364"}}), 5,
         "preset JSON has a number out of range"},
        // Found by fuzzing: JUCE's reader takes the character after a minus for a digit.
        {"a minus before a control character",
         documentText({{"extra", "[-\x15"
                                 "748364300364300231e3]"}}),
         5, "preset JSON is not an object"},
        {"a minus before a letter", documentText({{"sort_order", "-x"}}), 5, "preset JSON is not an object"},
        {"a minus, spaces and a digit", documentText({{"sort_order", "- \t7"}}), 0, ""},
        {"an exponent of 9 digits", documentText({{"extra", "[1e-999999999, 2E+999999999]"}}), 0, ""},
        {"25 digits in a string", documentText({{"description", "\"1234567890123456789012345\""}}), 0, ""},
        // Found by fuzzing: the reader compares a repeated member's old and new arrays element by
        // element, reading a string against a number as a number, exponent and all.
        {"an exponent of 10 digits in a string in an array",
         documentText({{"metadata", "{\"tags\": [\"1e3002147483\"]}"}}), 5,
         "preset JSON has a number out of range"},
        {"an escaped exponent of 10 digits in a string in an array",
         documentText({{"extra", "[[\"2\\u00653\\u0030\\u00302147483\"]]"}}), 5,
         "preset JSON has a number out of range"},
        {"an exponent of 10 digits after a bracket in a string",
         documentText({{"extra", "[\"]}\", \"1e3002147483\"]"}}), 5, "preset JSON has a number out of range"},
        {"an exponent of 9 digits in a string in an array",
         documentText({{"metadata", "{\"tags\": [\"1e300214748\"]}"}}), 0, ""},
        // Found by fuzzing the preset folder: a member's own string is compared with strings only, and
        // about one generated preset id in 1,400 holds such a run, as this one does after its "3e".
        {"an exponent of 10 digits in a member's string", documentText({{"description", "\"1e3002147483\""}}),
         0, ""},
        {"an escaped exponent of 10 digits in a member's string",
         documentText({{"description", "\"2\\u00653\\u0030\\u00302147483\""}}), 0, ""},
        {"a generated id with an e and ten digits",
         documentText({{"metadata", "{\"preset_id\": \"4699fc10-317e-43dd-ad80-3e2189994734\"}"}}), 0, ""},
        {"an object's string in an array", documentText({{"extra", "[{\"id\": \"1e3002147483\"}]"}}), 0, ""},
        {"state too long", documentText({{"state_blob_b64", "\"" + base64OfSize(3145729) + "\""}}), 3,
         missing},
        {"state at its limit", documentText({{"state_blob_b64", "\"" + base64OfSize(3145728) + "\""}}), 0,
         ""},
        {"state with stray bits", documentText({{"state_blob_b64", "\"QR==\""}}), 3, missing},
        {"state with a line break", documentText({{"state_blob_b64", "\"QUJD\\nQUJD\""}}), 3, missing},
        {"state with a space", documentText({{"state_blob_b64", "\"QUJ D\""}}), 3, missing},
        {"state of three characters", documentText({{"state_blob_b64", "\"QQ=\""}}), 3, missing},
        {"state with inner padding", documentText({{"state_blob_b64", "\"Q=Q=\""}}), 3, missing},
        {"nesting 32", documentText({{"extra", nested(31)}}), 0, ""},
        {"nesting 33", documentText({{"extra", nested(32)}}), 5, "preset JSON is nested too deeply"},
        // JUCE's reader takes strings in single quotes too: a double quote inside one is no string.
        {"nesting 33 after a quote in single quotes", documentText({{"extra", "['\"', " + nested(32) + "]"}}),
         5, "preset JSON is nested too deeply"},
        {"brackets in single quotes", documentText({{"extra", "'" + std::string(40, '[') + "\\'" + "'"}}), 0,
         ""},
        {"brackets in strings",
         documentText({{"description", "\"" + std::string(40, '[') + "\\\"" + std::string(40, '{') + "\""}}),
         0, ""},
        {"factory without id", documentText({{"factory", "true"}, {"metadata", std::nullopt}}), 3,
         "factory preset is missing stable identity"},
        {"factory with blank id", documentText({{"factory", "true"}, {"metadata", "{\"preset_id\": \" \"}"}}),
         3, "factory preset is missing stable identity"},
        {"size 0", "", 4, ""},
        {"size 1", "{", 5, "preset JSON is not an object"},
        {"an array", "[1, 2]", 5, "preset JSON is not an object"},
        {"not JSON", "hello", 5, "preset JSON is not an object"},
        {"size 5,242,881", documentText() + std::string(5242881 - documentText().size(), ' '), 5,
         "preset JSON is too large"},
        {"size 5,242,880", documentText() + std::string(5242880 - documentText().size(), ' '), 0, ""},
        {"invalid UTF-8", documentText({{"description", "\"\xC3\""}}), 5, "preset JSON is not UTF-8 text"},
        {"a zero byte", documentText() + std::string(1, '\0'), 5, "preset JSON is not UTF-8 text"},
        // Bytes JUCE's reader takes for other characters than its writer writes for them.
        {"an overlong A", documentText({{"name", "\"\xC1\x81\""}}), 5, "preset JSON is not UTF-8 text"},
        {"an encoded surrogate half", documentText({{"category", "\"\xED\xA0\x80\""}}), 5,
         "preset JSON is not UTF-8 text"},
        {"beyond U+10FFFF", documentText({{"author", "\"\xF4\x90\x80\x80\""}}), 5,
         "preset JSON is not UTF-8 text"},
        {"an escaped surrogate half", documentText({{"category", "\"a\\ud800\""}}), 5,
         "preset JSON is not UTF-8 text"},
        {"escaped halves the wrong way round",
         documentText({{"metadata", "{\"tags\": [\"\\udc00\\ud800\"]}"}}), 5,
         "preset JSON is not UTF-8 text"},
        {"an escaped pair", documentText({{"name", "\"\\ud83e\\udd41\""}}), 0, ""},
    };
    for (const auto& c : cases)
    {
        const auto result = decode(c.text);
        EXPECT_EQ(result.kind, c.kind) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        if (result.kind != 0)
        {
            // A refused document must hand back an empty record. The rows with a bad sort_order
            // still hold a valid name and state, so a codec that filled the result as it read
            // would fail here.
            EXPECT_TRUE(result.value.metadata.identity.name.empty()) << c.what;
            EXPECT_TRUE(result.value.state.bytes.empty()) << c.what;
            EXPECT_EQ(result.value.metadata.sortOrder, PresetMetadata::noSortOrder) << c.what;
        }
    }
}

TEST(JucePresetJsonCodec, WrongFormatIsUnsupported)
{
    auto document = documentOf(documentText());
    // The text stays valid, so the format number alone causes the refusal. decode() has to report
    // it as kind 4 by itself, since a caller may not have asked canDecode() first.
    document.format = 2;
    JucePresetJsonCodec codec;
    EXPECT_FALSE(codec.canDecode(document));
    EXPECT_EQ(codec.decode(document).kind, 4);
    EXPECT_TRUE(codec.canDecode(documentOf(documentText())));
    EXPECT_EQ(codec.format(), 1);
}

TEST(JucePresetJsonCodec, ReadsWhatTheDocumentSays)
{
    // Padded values show which fields the decoder trims: the ids, category, engine, intensity and
    // tags lose their outer spaces, while author and description keep theirs. An empty plugin_id
    // counts as absent, so the id comes from plugin_name.
    const auto result = decode(documentText({
        {"plugin_id", "\"\""},
        {"plugin_name", "\" OvkPomwickTumblet \""},
        {"category", "\"  Pads \""},
        {"author", "\" Ann \""},
        {"description", "\" warm \""},
        {"sort_order", "0"},
        {"state_blob_b64", "\"QQ==\""},
        {"metadata", "{\"preset_id\": \" id-1 \", \"engine\": \" e \", \"intensity\": \" Balanced \", "
                     "\"tags\": [\" Bass\", \"bass\", \"\", \"Lead \"], \"is_clean_starter\": true}"},
    }));
    ASSERT_EQ(result.kind, 0) << result.message;
    const auto& m = result.value.metadata;
    EXPECT_EQ(m.identity.pluginId, "OvkPomwickTumblet");
    EXPECT_EQ(m.identity.presetId, "id-1");
    EXPECT_EQ(m.identity.category, "Pads");
    EXPECT_EQ(m.author, " Ann ");
    EXPECT_EQ(m.description, " warm ");
    EXPECT_EQ(m.sortOrder, 0);
    EXPECT_EQ(m.engine, "e");
    EXPECT_EQ(m.intensity, 2);
    // Four entries leave two: trimming and lower-casing turn " Bass" and "bass" into the same tag,
    // kept once, and the empty one is dropped.
    EXPECT_EQ(m.tags, (std::vector<std::string>{"bass", "lead"}));
    EXPECT_TRUE(m.isCleanStarter);
    EXPECT_EQ(m.source, PresetSource::user);
    // Q stands for the six bits 010000, so QQ== gives 01000001, which is 0x41, and four spare zero
    // bits. In the table's QR== the spare bits are 0001, and that state is refused.
    EXPECT_EQ(result.value.state.bytes, std::vector<std::byte>{std::byte{0x41}});

    // Replacing metadata drops the preset_id of the base document, which a factory preset cannot
    // do without. The same category and tags with factory left false are read below and show the
    // fallbacks.
    const auto defaults = decode(documentText({{"category", "\"   \""},
                                               {"metadata", "{\"tags\": \"bass\"}"},
                                               {"factory", "true"},
                                               {"author", "\"\""}}));
    EXPECT_EQ(defaults.kind, 3); // factory without an id
    const auto user = decode(documentText({{"category", "\"   \""}, {"metadata", "{\"tags\": \"bass\"}"}}));
    ASSERT_EQ(user.kind, 0);
    // A category of spaces trims to nothing and gets the fallback name. An empty author is filled
    // in according to the preset's source: User here, the studio's name for the factory document
    // below.
    EXPECT_EQ(user.value.metadata.identity.category, "Uncategorized");
    EXPECT_EQ(user.value.metadata.author, "User");
    // Tags given as one string are ignored rather than refused, whereas a number inside a tags
    // array is a type error in the table above.
    EXPECT_TRUE(user.value.metadata.tags.empty());
    EXPECT_EQ(user.value.metadata.sortOrder, PresetMetadata::noSortOrder);

    const auto factory = decode(documentText({{"factory", "true"}}));
    ASSERT_EQ(factory.kind, 0);
    EXPECT_EQ(factory.value.metadata.author, "Ovelkin Studios");
    EXPECT_EQ(factory.value.metadata.source, PresetSource::factory);
}

namespace
{
PresetRecord loadableRecord()
{
    PresetRecord r;
    // The order is preset id, plug-in id, name, category. The empty preset id is allowed because
    // this is a user preset; a factory one would be refused.
    r.metadata.identity = {"", "OvkPomwickTumblet", "Warm Pad", "My sounds"};
    r.metadata.source = PresetSource::user;
    r.state = PresetStateBytes("ABC", 3);
    return r;
}

std::string textOf(const PresetEncodedDocument& d)
{
    return {reinterpret_cast<const char*>(d.bytes.data()), d.bytes.size()};
}
} // namespace

TEST(JucePresetJsonCodec, EncodesOnOneLineInOrder)
{
    auto record = loadableRecord();
    const auto plain = JucePresetJsonCodec{}.encode(record);
    ASSERT_EQ(plain.kind, 0);
    EXPECT_EQ(plain.value.format, 1);
    // The whole text is compared, which fixes member order and spacing. With no preset id, tags or
    // sort order set, metadata is an empty object and sort_order is left out. The state's three
    // bytes ABC become QUJD.
    EXPECT_EQ(textOf(plain.value),
              "{\"schema_version\": 1, \"plugin_id\": \"OvkPomwickTumblet\", \"plugin_name\": "
              "\"OvkPomwickTumblet\", "
              "\"name\": \"Warm Pad\", \"category\": \"My sounds\", \"author\": \"\", \"description\": \"\", "
              "\"timestamp\": \"\", \"factory\": false, \"state_blob_b64\": \"QUJD\", \"metadata\": {}}");

    record.metadata.identity.presetId = "id-1";
    record.metadata.sortOrder = 0;
    record.metadata.intensity = 2;
    record.metadata.tags = {"bass", "lead"};
    record.metadata.isCleanStarter = true;
    // Relies on the preset id set above: without it encode() refuses a factory record.
    record.metadata.source = PresetSource::factory;
    const auto full = JucePresetJsonCodec{}.encode(record);
    ASSERT_EQ(full.kind, 0);
    const auto text = textOf(full.value);
    EXPECT_NE(text.find("\"factory\": true, \"sort_order\": 0, \"state_blob_b64\""), std::string::npos)
        << text;
    EXPECT_NE(
        text.find("\"metadata\": {\"preset_id\": \"id-1\", \"intensity\": \"balanced\", \"tags\": [\"bass\", "
                  "\"lead\"], \"is_clean_starter\": true}"),
        std::string::npos)
        << text;

    const auto back = JucePresetJsonCodec{}.decode(full.value);
    ASSERT_EQ(back.kind, 0);
    EXPECT_EQ(back.value.metadata.identity.presetId, "id-1");
    EXPECT_EQ(back.value.metadata.sortOrder, 0);
    EXPECT_EQ(back.value.metadata.tags, record.metadata.tags);
    EXPECT_EQ(back.value.state.bytes, record.state.bytes);
}

TEST(JucePresetJsonCodec, EncodeRefusesWhatDecodeWouldRefuse)
{
    // Each change breaks one rule of an otherwise acceptable record. The encoder is stricter than
    // the decoder about the category: an empty one is refused here, whereas a blank one in a
    // document is read as Uncategorized.
    std::vector<std::pair<const char*, std::function<void(PresetRecord&)>>> changes{
        {"empty state", [](PresetRecord& r) { r.state = {}; }},
        {"no preset or plug-in id", [](PresetRecord& r) { r.metadata.identity.pluginId.clear(); }},
        {"only a preset id",
         [](PresetRecord& r) {
             // A preset id does not stand in for the plug-in id.
             r.metadata.identity = {"id", "", "n", "c"};
         }},
        {"blank plug-in id", [](PresetRecord& r) { r.metadata.identity.pluginId = "  "; }},
        {"blank name", [](PresetRecord& r) { r.metadata.identity.name = " \t"; }},
        {"empty category", [](PresetRecord& r) { r.metadata.identity.category.clear(); }},
        {"factory without id", [](PresetRecord& r) { r.metadata.source = PresetSource::factory; }},
        {"state over 3 MiB", [](PresetRecord& r) { r.state.bytes.assign(3145729, std::byte{1}); }},
        {"invalid UTF-8 name", [](PresetRecord& r) { r.metadata.identity.name = "a\xC3"; }},
        {"zero byte in a description",
         [](PresetRecord& r) { r.metadata.description = std::string("a\0b", 3); }},
        {"overlong tag", [](PresetRecord& r) { r.metadata.tags = {"\xC1\x81"}; }},
        {"surrogate half in a category",
         [](PresetRecord& r) { r.metadata.identity.category = "\xED\xB0\x80"; }},
        {"document over 5 MiB",
         [](PresetRecord& r)
         {
             // This state is exactly at its own limit, so the total alone causes the refusal:
             // 4,194,304 Base64 characters plus a description of 1,200,000 come to 5,394,304,
             // above the 5,242,880 bytes a document may have.
             r.state.bytes.assign(3145728, std::byte{1});
             r.metadata.description.assign(1200000, 'x');
         }},
    };
    for (const auto& [what, change] : changes)
    {
        auto record = loadableRecord();
        change(record);
        const auto result = JucePresetJsonCodec{}.encode(record);
        // Encoding reports kind 3 for each of these, including the size and UTF-8 cases that
        // decoding reports as 5.
        EXPECT_EQ(result.kind, 3) << what;
        EXPECT_TRUE(result.value.bytes.empty()) << what;
    }
    auto largest = loadableRecord();
    // The largest state leaves 1,048,576 bytes of the document limit for everything else, so the
    // encoder's output must also be accepted by the decoder.
    largest.state.bytes.assign(3145728, std::byte{1});
    const auto encoded = JucePresetJsonCodec{}.encode(largest);
    ASSERT_EQ(encoded.kind, 0);
    EXPECT_EQ(JucePresetJsonCodec{}.decode(encoded.value).kind, 0);
}

// Every text is read back as it was written, characters beyond U+FFFF too (JUCE writes them as an
// escaped surrogate pair).
TEST(JucePresetJsonCodec, TextsReadBackAsWritten)
{
    // The second literal is split after \x92 because the a that follows is a hex digit and would
    // join the escape. None of the texts begins or ends with a space, which the decoder would trim
    // from the ids and the category.
    const std::string texts[] = {
        "Kick \xF0\x9F\xA5\x81", // U+1F941
        "F\xF1\x96\x8A\x92"
        "avorite",                           // U+56292, as in the fuzzed document
        "\xF4\x8F\xBF\xBF and \xEF\xBF\xBF", // U+10FFFF and U+FFFF
        "caf\xC3\xA9 \x7F \"q\" \\ \a\b\f\n\r\t\x01",
    };
    for (const auto& text : texts)
    {
        auto record = loadableRecord();
        auto& m = record.metadata;
        m.source = PresetSource::factory;
        // Each prefixed field has a word of its own, so a value written to or read from the wrong
        // member shows up as a mismatch.
        m.identity = {"id " + text, "OvkPomwickTumblet", "name " + text, "category " + text};
        m.author = "author " + text;
        m.description = text;
        m.timestamp = text;
        m.engine = "engine " + text;
        m.useCase = "use " + text;
        // The decoder lower-cases tags, so the raw tag with Kick in it would come back changed and
        // fail the comparison below.
        m.tags = normalizedPresetTags({"tag " + text}); // as a record holds them
        const auto encoded = JucePresetJsonCodec{}.encode(record);
        ASSERT_EQ(encoded.kind, 0) << text;
        const auto back = JucePresetJsonCodec{}.decode(encoded.value);
        ASSERT_EQ(back.kind, 0) << text << ": " << back.message;
        const auto& b = back.value.metadata;
        EXPECT_EQ(b.identity.presetId, m.identity.presetId);
        EXPECT_EQ(b.identity.name, m.identity.name);
        EXPECT_EQ(b.identity.category, m.identity.category);
        EXPECT_EQ(b.author, m.author);
        EXPECT_EQ(b.description, m.description);
        EXPECT_EQ(b.timestamp, m.timestamp);
        EXPECT_EQ(b.engine, m.engine);
        EXPECT_EQ(b.useCase, m.useCase);
        EXPECT_EQ(b.tags, m.tags);
    }
    // Starts from an escape in the document instead: d83e and dd41 combine to 0x10000 + 0x3E *
    // 0x400 + 0x141 = 0x1F941, whose UTF-8 form is the four bytes expected.
    EXPECT_EQ(decode(documentText({{"name", "\"\\ud83e\\udd41\""}})).value.metadata.identity.name,
              "\xF0\x9F\xA5\x81");
}

// Found by fuzzing: a document whose category held U+56292 decoded, but what the codec wrote for it
// decoded to another category (the two halves of a surrogate pair, three bytes each). It is in the
// fuzz target's seed corpus.
TEST(JucePresetJsonCodec, TheFuzzedDocumentReadsTheSameWhenWrittenAgain)
{
    juce::MemoryOutputStream bytes;
    juce::Base64::convertFromBase64(
        bytes,
        "eyJzY2hlbWFfdmVyc2lvbiI6ICIwIiwgInBsdWdpbl9pZCI6ICJPdmtQb213aWNreCIsICJuYW1lIjogIkZhdiIsICJjYXRl"
        "Z29yeSI6ICJG8ZaKkmF2b3JpdGVfKHMiLCAiYXV0aG9yIjogIk92ZWxraW4gU3R1ZGlvcyIsICJkZXNjcmlvcmRlciI6IDQs"
        "ICJzdGF0ZV9ibG9iX2I2b24iOiAiIiwgImZhXXRvcnkiOiB0cnVlLCAic29ydF9vcmRlciI6IDUsICJzdGF0ZV9ibG9iX2I2"
        "NCI6ICJRUT09IiwgIm1ldWFkYXRhIjogdHJ1ZX19");
    const auto text = bytes.toString().toStdString();
    pomwick::test::expectSeed("preset_document", "fuzzed-surrogate-category.json", text.data(), text.size());

    const auto first = decode(text);
    ASSERT_EQ(first.kind, 0) << first.message;
    EXPECT_EQ(first.value.metadata.identity.category, "F\xF1\x96\x8A\x92"
                                                      "avorite_(s");
    const auto written = JucePresetJsonCodec{}.encode(first.value);
    ASSERT_EQ(written.kind, 0);
    const auto again = JucePresetJsonCodec{}.decode(written.value);
    ASSERT_EQ(again.kind, 0) << again.message;
    // Compared with the first reading, which was itself checked against a literal above; an
    // encoder that wrote the character as two three-byte halves would be caught here or by the
    // decoder's refusal.
    EXPECT_EQ(again.value.metadata.identity.category, first.value.metadata.identity.category);
    EXPECT_EQ(again.value.metadata.identity.name, "Fav");
    EXPECT_EQ(again.value.metadata.sortOrder, 5);
    EXPECT_EQ(again.value.state.bytes, first.value.state.bytes);
    // The text written from the second reading must equal the one before byte for byte, so nothing
    // drifts after one pass through the codec. The original text is not compared, as the encoder
    // sets its own member order and spacing.
    EXPECT_EQ(JucePresetJsonCodec{}.encode(again.value).value.bytes, written.value.bytes);
}
