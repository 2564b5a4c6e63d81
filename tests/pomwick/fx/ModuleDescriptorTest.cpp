/*
 * Checks that the descriptor lookup, fieldMap and the family table agree about the same effect
 * instances. The row tests run over instance numbers 0 to 12: the descriptor of a number names its
 * switch and controls, and the fieldMap row with that number must list them in the same order
 * under the instance's own id prefix. The other tests cover numbers outside the range, settings
 * repeated across rows, and the paired instances of a family. No state passes between tests, so
 * their order does not matter.
 */
#include "pomwick/fx/ModuleDescriptor.h"
#include "pomwick/fx/Family.h"
#include "pomwick/fx/FieldMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pomwick::fx
{
namespace
{
std::string idOf(sound::Id id)
{
    return sound::row(id).id;
}

// "fxFlange2On" -> "fxFlange2": the prefix every setting of that instance shares.
std::string prefixOf(const ModuleDescriptor& descriptor)
{
    const std::string enable = idOf(descriptor.enable);
    // Cuts exactly two characters, so the enable id has to end in "On"; another ending would give
    // a wrong prefix to the tests that use it.
    return enable.substr(0, enable.size() - 2);
}

// Kinds whose row holds one field beyond the switch and the descriptor's controls. The row length
// check adds 1 for them, so a kind that gains or loses such a field must change here too.
bool hasExtraField(Module kind)
{
    return kind == Module::saturation || kind == Module::flanger || kind == Module::phaser ||
           kind == Module::delay;
}

class DescriptorRowTest : public ::testing::TestWithParam<int>
{
};

TEST_P(DescriptorRowTest, FieldMapRowListsTheCardsControlsInOrder)
{
    const int number = GetParam();
    const ModuleDescriptor* descriptor = descriptorOf(number);
    ASSERT_NE(descriptor, nullptr);
    const FieldRow& row = fieldMap[static_cast<std::size_t>(number)];
    EXPECT_EQ(row[0], descriptor->enable);
    for (std::size_t i = 0; i < descriptor->count; ++i)
        EXPECT_EQ(row[i + 1], descriptor->controls[i].parameter) << i;
    // With four controls, a kind listed above needs 1 + 4 + 1 = 6 fields. The extra field is
    // counted here, not compared.
    EXPECT_EQ(fieldCount(row), 1 + descriptor->count + (hasExtraField(descriptor->kind) ? 1u : 0u));
}

TEST_P(DescriptorRowTest, EverySettingBelongsToTheInstance)
{
    const int number = GetParam();
    const ModuleDescriptor* descriptor = descriptorOf(number);
    ASSERT_NE(descriptor, nullptr);
    const FieldRow& row = fieldMap[static_cast<std::size_t>(number)];
    if (descriptor->kind == Module::characterSpace)
    {
        // Its settings share no prefix with its switch: none of them may be another instance's.
        for (int other = 0; other < 13; ++other)
        {
            const ModuleDescriptor* d = descriptorOf(other);
            if (d == nullptr || d->kind == Module::characterSpace)
                continue;
            const std::string foreign = prefixOf(*d);
            for (std::size_t i = 0; i < fieldCount(row); ++i)
            {
                const std::string id = idOf(row[i]);
                // The capital letter after the prefix decides ownership: "fxFlange2Rate" starts
                // with "fxFlange" but goes on with '2', so it does not count as Flanger's. The
                // size test keeps the index inside the id.
                const bool taken = id.rfind(foreign, 0) == 0 && id.size() > foreign.size() &&
                                   id[foreign.size()] >= 'A' && id[foreign.size()] <= 'Z';
                EXPECT_FALSE(taken) << id << " belongs to " << foreign;
            }
        }
        return;
    }
    const std::string prefix = prefixOf(*descriptor);
    for (std::size_t i = 0; i < fieldCount(row); ++i)
    {
        const std::string id = idOf(row[i]);
        ASSERT_EQ(id.rfind(prefix, 0), 0u) << id;
        // "fxFlangeRate" must not be read by Flanger 2, nor "fxFlange2Rate" by Flanger.
        const char next = id[prefix.size()];
        // An id equal to the bare prefix yields the terminating null character here and fails as
        // well.
        EXPECT_TRUE(next >= 'A' && next <= 'Z') << id;
    }
}

// The upper bound is exclusive, so the last number run is 12.
INSTANTIATE_TEST_SUITE_P(Instances, DescriptorRowTest, ::testing::Range(0, 13));

TEST(ModuleDescriptorTest, OnlyTheCompressorHasAFooterAndGroupedControls)
{
    for (int number = 0; number <= limiterNumber; ++number)
    {
        const ModuleDescriptor& descriptor = *descriptorOf(number);
        const bool isCompressor = descriptor.kind == Module::compressor;
        EXPECT_EQ(descriptor.footer != nullptr, isCompressor) << number;
        for (std::size_t i = 0; i < descriptor.count; ++i)
        {
            EXPECT_TRUE(descriptor.controls[i].grouped == 0 || isCompressor) << number;
            // A unit either starts with a space or is exactly ":1"; an empty unit fails. Building
            // a std::string makes this compare text, not pointers.
            EXPECT_EQ(descriptor.controls[i].unit[0] == ' ',
                      descriptor.controls[i].unit != std::string(":1"));
        }
    }
    EXPECT_EQ(descriptorOf(13), nullptr);
    EXPECT_EQ(descriptorOf(-1), nullptr);
}

TEST(ModuleDescriptorTest, NoSettingIsListedTwice)
{
    std::set<sound::Id> seen;
    // insert returns false in second for an id already present, so a repeat within a row or
    // between rows fails.
    for (const auto& row : fieldMap)
        for (std::size_t i = 0; i < fieldCount(row); ++i)
            EXPECT_TRUE(seen.insert(row[i]).second) << idOf(row[i]);
}

class FamilyTest : public ::testing::TestWithParam<Family>
{
};

TEST_P(FamilyTest, SecondInstanceMirrorsTheFirst)
{
    const Family& family = GetParam();
    // An Instance value doubles as the instance number, which is why the cast serves both
    // descriptorOf and fieldMap.
    const ModuleDescriptor& first = *descriptorOf(static_cast<int>(family.first));
    const ModuleDescriptor& second = *descriptorOf(static_cast<int>(family.second));
    EXPECT_EQ(first.kind, family.module);
    EXPECT_EQ(second.kind, family.module);
    // The parameter is a copy of the row: compare by the row's name.
    for (const Family* found : {familyOf(family.module), familyOf(family.first), familyOf(family.second)})
    {
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, family.name);
    }

    const FieldRow& firstRow = fieldMap[static_cast<std::size_t>(family.first)];
    const FieldRow& secondRow = fieldMap[static_cast<std::size_t>(family.second)];
    // Has to stop the test on a mismatch, because the loop below indexes both rows by the first
    // one's count.
    ASSERT_EQ(fieldCount(firstRow), fieldCount(secondRow));
    const std::string firstPrefix = prefixOf(first);
    const std::string secondPrefix = prefixOf(second);
    // Swapping the prefix must give the partner's id: "fxFlangeRate" loses "fxFlange" and becomes
    // "fxFlange2Rate".
    for (std::size_t i = 0; i < fieldCount(firstRow); ++i)
        EXPECT_EQ(idOf(secondRow[i]), secondPrefix + idOf(firstRow[i]).substr(firstPrefix.size()));
    for (std::size_t i = 0; i < first.count; ++i)
    {
        EXPECT_STREQ(first.controls[i].label, second.controls[i].label);
        EXPECT_STREQ(first.controls[i].unit, second.controls[i].unit);
    }

    EXPECT_EQ(idOf(family.presentOf(family.first)), firstPrefix + "Present");
    EXPECT_EQ(idOf(family.presentOf(family.second)), secondPrefix + "Present");
    EXPECT_EQ(idOf(family.generationOf(family.first)), firstPrefix + "Generation");
    EXPECT_EQ(idOf(family.generationOf(family.second)), secondPrefix + "Generation");
    EXPECT_FALSE(sound::row(family.present).automatable);
    EXPECT_FALSE(sound::row(family.secondGeneration).automatable);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyTest, ::testing::ValuesIn(families.begin(), families.end()));

// Covers both overloads of familyOf, by module and by instance; each answers null when there is no
// pair.
TEST(FamilyTest, ModulesWithoutASecondInstanceHaveNoFamily)
{
    EXPECT_EQ(familyOf(Module::characterSpace), nullptr);
    EXPECT_EQ(familyOf(Module::compressor), nullptr);
    EXPECT_EQ(familyOf(Module::limiter), nullptr);
    EXPECT_EQ(familyOf(Instance::characterSpace), nullptr);
    EXPECT_EQ(familyOf(Instance::compressor), nullptr);
}
} // namespace
} // namespace pomwick::fx
