/*
 * Checks a guard that measures how deeply XML text is nested before JUCE's recursive reader gets
 * it. nestingDepth returns the deepest level, or -1 for text it refuses, and parse returns null
 * when the depth is over the limit. The last test makes sure that the guard does not reject or
 * alter what JUCE itself writes.
 */
#include "ovk/files/BoundedXml.h"

#include "pomwick_test/DamagedFiles.h"

#include <gtest/gtest.h>

#include <string>

using ovk::files::BoundedXml;

namespace
{
int depthOf(const std::string& text)
{
    return BoundedXml::nestingDepth(text.data(), text.size());
}
} // namespace

TEST(BoundedXml, MeasuresTheNestingOfEveryFormItLetsThrough)
{
    // A self-closed element counts as a level of its own. In the second case a is level 1, b and c
    // are level 2 and d is level 3, so the answer is 3.
    const std::pair<std::string, int> cases[] = {
        {"<a/>", 1},
        {"<?xml version=\"1.0\"?>\n<a><b/><c x=\"1\" y='2'><d/></c></a>", 3},
        // Markup inside attribute values, comments and CDATA is not markup.
        {"<a x=\"<b><c>/>\" y='</a>'><b/></a>", 2},
        {"<a><!-- <b><c><d> --><![CDATA[<b><c>]]><?pi <b>?></a>", 1},
        {"<a >text &amp; more<b\n  z = \"1\" /></a >", 2},
        // Refused: a document type (its entities), broken tags, unbalanced or unclosed markup.
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", -1},
        {"<a x=1/>", -1},
        {"<a x\"=\"1\"/>", -1},
        {"<a><b></a>", -1},
        {"<a></a></a>", -1},
        {"<a", -1},
        {"<a x=\"1/>", -1},
        {"<!-- never closed <a/>", -1},
        {"< a/>", -1},
    };
    for (const auto& [text, depth] : cases)
        EXPECT_EQ(depthOf(text), depth) << text;
}

TEST(BoundedXml, RefusesTextsDeeperThanTheLimitWithoutReadingThem)
{
    // JUCE's reader recurses once per level: this depth overflows the stack when it is read.
    const auto deep = pomwick::test::deeplyNestedProperties(200000);
    // The helper's text is two levels deeper than the number it is given, hence 200002.
    EXPECT_EQ(depthOf(deep), 200002);
    EXPECT_EQ(BoundedXml::parse(juce::String(deep)), nullptr);

    // The limit is inclusive: defaultDepth - 2 plus the two extra levels lands exactly on it and
    // is read, while defaultDepth - 1 goes one over and gives null.
    const auto shallow = pomwick::test::deeplyNestedProperties(BoundedXml::defaultDepth - 2);
    const auto read = BoundedXml::parse(juce::String(shallow));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->hasTagName("PROPERTIES"));
    EXPECT_EQ(
        BoundedXml::parse(juce::String(pomwick::test::deeplyNestedProperties(BoundedXml::defaultDepth - 1))),
        nullptr);
}

TEST(BoundedXml, ReadsWhatJuceWrites)
{
    juce::XmlElement root("PROPERTIES");
    auto* value = root.createNewChildElement("VALUE");
    // Quotes, angle brackets, an ampersand and a line break must be escaped on writing and come
    // back unchanged; "/>" inside a value must not end the element for the depth count.
    value->setAttribute("name", "a \"quoted\" <name> & more");
    value->setAttribute("val", "line\nbreak 'single' />");
    value->createNewChildElement("DEVICESETUP")->setAttribute("deviceType", "JACK");
    const auto read = BoundedXml::parse(root.toString());
    ASSERT_NE(read, nullptr);
    // Passing false makes the order of the attributes count as well.
    EXPECT_TRUE(read->isEquivalentTo(&root, false));
}
