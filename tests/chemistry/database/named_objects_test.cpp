#include "chemistry/database/named_objects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "temp_working_folder.h"

namespace {

using namespace chemistry;
using testing::ElementsAre;

// Counts the live instances, so a test sees whether the registry freed a value.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};

class NamedObjects : public testing::Test {
protected:
    void TearDown() override { free_named_objects(); }

    TempWorkingFolder folder;
    DataFile file{DataSource::in_memory("chems.kmf", "K\n"), DataFile::Mode::logging};
};

TEST_F(NamedObjects, ColoursDefinedTwiceWithTheSameValueAreAccepted)
{
    EXPECT_TRUE(file.define_named_object("red", NamedKind::colour, colour_value(0x0000FF)));
    EXPECT_TRUE(file.define_named_object("RED", NamedKind::colour, colour_value(0x0000FF)));
    EXPECT_FALSE(file.define_named_object("Red", NamedKind::colour, colour_value(0x00FF00)));
    EXPECT_TRUE(file.define_named_object("clear", NamedKind::transparency, transparency_value(234)));
    EXPECT_TRUE(file.define_named_object("Clear", NamedKind::transparency, transparency_value(234)));
    EXPECT_FALSE(file.define_named_object("clear", NamedKind::colour, colour_value(234)));
    EXPECT_EQ(*static_cast<std::uint32_t*>(file.find_named_object("rEd", NamedKind::colour)), 0x0000FFu);
    EXPECT_EQ(find_named_entry("red")->name, "red");
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=0, Line=0): Named object for Red already exists",
                            "chems.kmf(Char=0, Line=0): Named object for clear already exists"));
}

TEST_F(NamedObjects, RefusedAndRepeatedValuesAreFreed)
{
    EXPECT_TRUE(file.define_named_object("wirept", NamedKind::pattern, owned_value(std::make_unique<Tracked>())));
    EXPECT_FALSE(file.define_named_object("wirept", NamedKind::pattern, owned_value(std::make_unique<Tracked>())));
    EXPECT_EQ(Tracked::alive, 1);
    free_named_objects();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(find_named_entry("wirept"), nullptr);
}

TEST_F(NamedObjects, PrototypesStayWithTheirOwner)
{
    Tracked prototype;
    EXPECT_TRUE(file.define_named_object("Beaker", NamedKind::prototype, borrowed_value(&prototype)));
    EXPECT_EQ(file.find_named_object("beaker", NamedKind::prototype), &prototype);
    free_named_objects();
    EXPECT_EQ(Tracked::alive, 1);
}

TEST_F(NamedObjects, LookupsReportWhatTheyCannotFind)
{
    file.define_named_object("red", NamedKind::colour, colour_value(255));
    EXPECT_EQ(file.find_named_object("NULL", NamedKind::pattern), nullptr);
    EXPECT_EQ(file.find_named_object("nUlL", NamedKind::bitmap), nullptr);
    EXPECT_EQ(file.error_count(), 0);
    EXPECT_EQ(file.find_named_object("red", NamedKind::pattern), nullptr);
    EXPECT_EQ(file.find_named_object("blue", NamedKind::colour), nullptr);
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=0, Line=0): Found named object red is of wrong type",
                            "chems.kmf(Char=0, Line=0): Could not find named object blue"));
}

}  // namespace
