// The laboratory definition read through the whole laboratory's construction,
// and the teardown that frees what it built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/temp_working_folder.h"
#include "support/well_known_species_text.h"
#include "kernel/bodies/explosion.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/lab/toolbox_readers.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/label_font.h"
#include "kernel/scene/variable_things.h"
#include "support/fatal_message.h"

namespace {

using chemistry::DataSource;
using chemistry::Laboratory;
using chemistry::NamedKind;
using kernel::LabDefinition;
using testing::HasSubstr;

const std::string small_database = std::string("SChemFile\nDCol grey 128 128 128\nDCol black 0 0 0\n") +
                                   test_support::well_known_species_text +
                                   "DSpec N2[g]\nEChemFile\n";

// A plain body of one square part.
const char* const block_body =
    "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 9 9 9\n=Pnl 0 9 0 9\n=Pat NULL\n=Col grey\n"
    "=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 5\n=Slider 0\n";

std::unique_ptr<Laboratory> build_lab(const std::string& definition)
{
    return std::make_unique<Laboratory>(DataSource::in_memory("min.kmf", definition),
                                        DataSource::in_memory("chems.kmf", small_database),
                                        kernel::kernel_laboratory_hooks());
}

class LabFileReader : public testing::Test {
protected:
    void SetUp() override { kernel::palette_manager.create_palette(); }
    TempWorkingFolder folder_;
};

TEST_F(LabFileReader, TheEmbeddedDefinitionBuildsTheWholeLaboratoryAndTheTeardownFreesIt)
{
    auto lab = std::make_unique<Laboratory>(DataSource::resource("min.kmf"), DataSource::resource("chems.kmf"),
                                            kernel::kernel_laboratory_hooks());
    LabDefinition& definition = kernel::lab_definition();
    EXPECT_EQ(lab->title, "Minimal - 800 x 600");
    EXPECT_EQ(lab->width, 1280);
    EXPECT_EQ(lab->height, 1000);
    EXPECT_EQ(definition.bounds, (kernel::BoundingBox{0, 0, 1279, 999}));
    EXPECT_EQ(definition.prototypes->count(), 64);
    ASSERT_NE(definition.bench_proto, nullptr);
    EXPECT_EQ(definition.bench_proto->name, "bench");
    ASSERT_NE(definition.plunger_proto, nullptr);
    EXPECT_EQ(definition.plunger_proto->name, "plunger");
    for (const char* name : {"bench", "stand", "block", "board", "corkboard"}) {
        const auto* entry = chemistry::find_named_entry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->kind, NamedKind::prototype);
        EXPECT_TRUE(static_cast<const kernel::RigidBody*>(entry->value.get())->flags & kernel::body_prototype);
    }
    EXPECT_EQ(chemistry::find_named_entry("wood")->kind, NamedKind::pattern);
    ASSERT_NE(definition.fume_cupboard, nullptr);
    EXPECT_TRUE(definition.fume_cupboard->is_visible());
    ASSERT_NE(definition.left_clamp_outline, nullptr);
    ASSERT_NE(definition.right_clamp_outline, nullptr);
    EXPECT_NE(definition.left_clamp_pattern, nullptr);
    EXPECT_EQ(definition.left_clamp_offset, (kernel::Point2D{-8, 0}));
    EXPECT_EQ(definition.bench_position, (kernel::Point2D{0, 0}));
    // New scenes take their bench from it; it stays where it is put.
    EXPECT_EQ(kernel::laboratory_bench.prototype, definition.bench_proto);
    EXPECT_TRUE(definition.bench_proto->flags & kernel::body_bench);
    EXPECT_FALSE(definition.bench_proto->flags & (kernel::body_falls | kernel::body_unsettled));
    ASSERT_NE(kernel::explosion_shape.outline, nullptr);
    EXPECT_EQ(kernel::explosion_shape.outline->edge_count(), 12);
    EXPECT_EQ(kernel::explosion_shape.blast_centre, (kernel::Point2D{17, 21}));
    ASSERT_NE(lab->atmosphere, nullptr);
    EXPECT_NEAR(lab->atmosphere->volume, 1.0e7, 1.0e3);
    ASSERT_NE(lab->room_air_copy, nullptr);
    ASSERT_NE(lab->town_gas, nullptr);
    EXPECT_NEAR(lab->town_gas->volume, 15.0, 0.01);
    ASSERT_NE(lab->burned_gas, nullptr);
    EXPECT_NEAR(lab->burned_gas->volume, 30.0, 0.01);
    ASSERT_NE(lab->tap_water, nullptr);
    EXPECT_EQ(lab->tap_water->kind, chemistry::MixtureKind::solution);
    EXPECT_NE(kernel::grains_bitmap, nullptr);

    lab.reset();
    EXPECT_EQ(chemistry::the_laboratory, nullptr);
    EXPECT_EQ(chemistry::find_named_entry("stand"), nullptr);
    EXPECT_EQ(kernel::explosion_shape.outline, nullptr);
    EXPECT_EQ(kernel::grains_bitmap, nullptr);
    EXPECT_EQ(kernel::laboratory_bench.prototype, nullptr);
}

TEST_F(LabFileReader, ASecondDocumentReusesTheLaboratory)
{
    Laboratory& first = kernel::ensure_laboratory(kernel::kernel_laboratory_hooks());
    const kernel::RigidBody* bench = kernel::lab_definition().bench_proto;
    EXPECT_EQ(&kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()), &first);
    EXPECT_EQ(kernel::lab_definition().bench_proto, bench);
    delete chemistry::the_laboratory;
    EXPECT_EQ(chemistry::the_laboratory, nullptr);
}

TEST_F(LabFileReader, StatementsFillTheirTargetsAndTheLastPrototypeOfASlotStays)
{
    auto lab = build_lab(std::string("SFile \"Tiny\" 20 20 // the smallest laboratory\n"
                                     "DCol Wall 10 20 30\nDTrn see_through\nDTimer\nDRoomTemp 290.5\nDRoomPress 0.9\n"
                                     "proto rigid first\n") +
                         block_body + "Proto Bench one\n" + block_body + "Proto BENCH two\n" + block_body +
                         "=TapPosition 706 180\n=BenchPosition 3 4\n"
                         "DLabelFont 12 3 demibold True False True \"Arial\"   // label text\n"
                         "=GroupCaption \"Acids\"\n=ReagentType Bottle\n=InternalName acids\n=Size 1\n=UseMass 0\n"
                         "=InfoBubble \"Acids\"\n=ValuePos 1 2\n=ValueDims 3 4\n=ValueCaption \"M\"\n"
                         "=Valuedefault 1.0\n=Bottle\n=BPos 0 0 \"s44w044\"\n=Name \"Null\"\n=IPos 6 6 \"bottle_icon\"\n"
                         "=Bubble \"Acid (HCl)\"\n=Group \"acids\"\n=ReagentType \"aqueous\"\n"
                         "SChem reagent_bottle \"HCl\" \"\"\n=Spec H+[aq] 1\nEChem\n"
                         "=Resources\n=TopButton 1\n=ButtonName \"Acids\"\n=ListSize 1\n=Simplegroup 0\n"
                         "=ListPos 0 0\n=ListDims 10 10\n=Default 0\n=Width 100\n"
                         "=Entry \"1 M\"\n=Bubble \"one molar\"\n=Conc 1.0\n=Group acids\n"
                         "EFile\n");
    LabDefinition& definition = kernel::lab_definition();
    EXPECT_EQ(lab->title, "Tiny");
    EXPECT_EQ(definition.bounds, (kernel::BoundingBox{0, 0, 19, 19}));
    EXPECT_EQ(definition.prototypes->count(), 3);
    ASSERT_NE(definition.bench_proto, nullptr);
    EXPECT_EQ(definition.bench_proto->name, "two");
    EXPECT_EQ(definition.prototypes->get(1)->name, "one");
    EXPECT_EQ(definition.innerpipe_proto, nullptr);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(chemistry::find_named_entry("wall")->value.get()), 0x1E140Au);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(chemistry::find_named_entry("see_through")->value.get()), 234);
    EXPECT_DOUBLE_EQ(chemistry::room_temperature, 290.5);
    EXPECT_DOUBLE_EQ(lab->room_pressure, 0.9);
    EXPECT_EQ(definition.bench_position, (kernel::Point2D{3, 4}));
    EXPECT_EQ(kernel::label_font.height, 12);
    EXPECT_EQ(kernel::label_font.width, 3);
    EXPECT_EQ(kernel::label_font.weight, 600);
    EXPECT_TRUE(kernel::label_font.italic);
    EXPECT_FALSE(kernel::label_font.underline);
    EXPECT_TRUE(kernel::label_font.strike_out);
    EXPECT_EQ(kernel::label_font.face, "Arial");
    ASSERT_EQ(definition.reagent_groups.size(), 1u);
    EXPECT_EQ(definition.reagent_groups[0].front(), (kernel::KeptStatement{"=GroupCaption", "Acids"}));
    EXPECT_EQ(definition.reagent_groups[0][10], (kernel::KeptStatement{"=Bottle", ""}));
    EXPECT_EQ(definition.reagent_groups[0].back(), (kernel::KeptStatement{"EChem", ""}));
    ASSERT_EQ(definition.toolbox_pages.size(), 1u);
    EXPECT_EQ(definition.toolbox_pages[0].size(), 12u);
}

// Readers registered for the toolbox blocks read them in place of the kept
// form, and check them once the whole definition is read.
struct CaptionBlock : kernel::ToolboxBlock {
    std::string caption;
};

std::unique_ptr<kernel::ToolboxBlock> read_caption_block(chemistry::DataFile& in)
{
    auto block = std::make_unique<CaptionBlock>();
    block->caption = in.read_string_copy();
    return block;
}

std::size_t checked_groups = 0;

void count_groups(chemistry::DataFile&, const kernel::ToolboxBlocks& groups, const kernel::ToolboxBlocks& pages)
{
    checked_groups = groups.size() + 10 * pages.size();
}

TEST_F(LabFileReader, RegisteredToolboxReadersTakeTheBlocks)
{
    const kernel::ToolboxReaders before = kernel::register_toolbox_readers({read_caption_block, nullptr, count_groups});
    auto lab = build_lab("SFile \"Lab\" 100 100\n=GroupCaption \"Acids\"\n=GroupCaption \"Salts\"\nEFile\n");
    kernel::register_toolbox_readers(before);
    const LabDefinition& definition = kernel::lab_definition();
    ASSERT_EQ(definition.toolbox_groups.size(), 2u);
    EXPECT_EQ(static_cast<const CaptionBlock&>(*definition.toolbox_groups[1]).caption, "Salts");
    EXPECT_TRUE(definition.reagent_groups.empty());
    EXPECT_EQ(checked_groups, 2u);
}

struct BadDefinition {
    const char* what;
    std::string text;
    const char* message;
};

TEST_F(LabFileReader, BadDefinitionsStopAtTheirFirstErrorAndLeaveNothingBehind)
{
    const std::string sfile = "SFile \"Lab\" 100 100\n";
    const BadDefinition cases[] = {
        {"first statement not SFile", "NPat dots 1 1\n=Row grey\nEFile\n",
         "Datafile format error line 1 at char 4: First section in datafile must be a SFile"},
        {"too narrow", "SFile \"Lab\" 19 100\nEFile\n",
         "Datafile format error line 1 at char 14: Minimum width of laboratory is 20 pixels"},
        {"too low", "SFile \"Lab\" 100 19\nEFile\n",
         "Datafile format error line 1 at char 18: Minimum height of laboratory is 20 pixels"},
        {"pixmap in lower case", sfile + "pixmap knob \"qvbutton_bmp\"\nEFile\n",
         "Datafile format error line 2 at char 6: Unknown identifier pixmap at top level"},
        {"unsupported type", sfile + "Proto Shelf shelf\n" + block_body + "EFile\n",
         "Datafile format error line 2 at char 11: Unsupported type"},
        {"type not in the table", sfile + "Proto Cupboard c\n" + block_body + "EFile\n",
         "Datafile format error line 2 at char 14: Constant Cupboard is not amongst the list of suitable values"},
        {"prototype name taken", sfile + "Proto Rigid a\n" + block_body + "Proto Rigid A\n" + block_body + "EFile\n",
         "Datafile format error line 16 at char 13: Named object for A already exists"},
        {"timer with operands", sfile + "DTimer x\nEFile\n",
         "Datafile format error line 2 at char 7: Excess unread data at end of line"},
        {"unknown background statement", sfile + "SBkg\n=Shelf\n=EBkg\nEFile\n",
         "Datafile format error line 3 at char 6: Unknown identifier =Shelf (SFile, SBkg)"},
        {"invalid clamp outline", sfile + "SBkg\n=LeftClamp\nNPcv 2\n=Pnl 0 0 0 0\n=Pnl 1 1 1 1\n=EBkg\nEFile\n",
         "Datafile format error line 4 at char 6: Minimum number of polyedges is 3"},
        {"missing picture", sfile + "Pixmap knob \"nothing_bmp\"\nEFile\n", "Not found"},
        {"unknown top-level word", sfile + "Shelf\nEFile\n",
         "Datafile format error line 2 at char 5: Unknown identifier Shelf at top level"},
        {"end of file before EFile", sfile + "DTimer\n", "Datafile format error line 2 at char 6: End of file reached"},
        {"toolbox button unknown", sfile + "=GroupCaption \"G\"\n=ReagentType a\n=InternalName b\n=Size 1\n"
                                           "=UseMass 0\n=InfoBubble \"\"\n=ValuePos 0 0\n=ValueDims 0 0\n"
                                           "=ValueCaption \"\"\n=Valuedefault 0\n=Flask x\nEFile\n",
         "Datafile format error line 12 at char 6: Button not recognised"},
        {"later toolbox button in another case", sfile + "=GroupCaption \"G\"\n=ReagentType a\n=InternalName b\n"
                                                         "=Size 1\n=UseMass 0\n=InfoBubble \"\"\n=ValuePos 0 0\n"
                                                         "=ValueDims 0 0\n=ValueCaption \"\"\n=Valuedefault 0\n"
                                                         "=avery\nEFile\n",
         "Datafile format error line 12 at char 6: Button not recognised"},
        {"bubble with a bad tab", sfile + "=Resources\n=TopButton 1\n=ButtonName \"\"\n=ListSize 1\n=Simplegroup 0\n"
                                          "=ListPos 0 0\n=ListDims 1 1\n=Default 0\n=Width 1\n=Entry \"a\"\n"
                                          "=Bubble \"%t<1a>\"\n=Conc 1\n=Group g\nEFile\n",
         "Datafile format error line 12 at char 16: Bad tab in segment"},
        {"group bubble with a bad code", sfile + "=GroupCaption \"G\"\n=ReagentType a\n=InternalName b\n=Size 0\n"
                                                 "=UseMass 0\n=InfoBubble \"%x\"\nEFile\n",
         "Datafile format error line 7 at char 16: Bad code in Editor macro"},
        {"label font weight unknown", sfile + "DLabelFont 14 0 Fat False False False \"\"\nEFile\n",
         "Datafile format error line 2 at char 19: Constant Fat is not amongst the list of suitable values"},
        {"toolbox list too long", sfile + "=Resources\n=TopButton 1\n=ButtonName \"\"\n=ListSize 11\nEFile\n",
         "Datafile format error line 5 at char 12: Bad count 11 for =ListSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test_support::fatal_message([&] { build_lab(c.text); }), c.message);
        EXPECT_EQ(chemistry::the_laboratory, nullptr);
        EXPECT_EQ(chemistry::find_named_entry("grey"), nullptr);
    }
}

TEST_F(LabFileReader, AcceptedSpellingsAndAPrototypeWithoutItsPicture)
{
    auto lab = build_lab("SFile \"Lab\" 100 100\nPixmap knob \"qvbutton_bmp\"\nNPat dots 1 1\n=Row grey\n"
                         "SBkg\n=rightclamp\nNPcv 3\n=Pnl 0 0 0 0\n=Pnl 5 0 5 0\n=Pnl 0 5 0 5\n=Pat dots\n=Col black\n"
                         "=Offset 1 2\n=ebkg\nproto rigid nameless\n" +
                         std::string(block_body) + "EFile\n");
    LabDefinition& definition = kernel::lab_definition();
    EXPECT_EQ(chemistry::find_named_entry("knob")->kind, NamedKind::bitmap);
    ASSERT_NE(definition.right_clamp_outline, nullptr);
    EXPECT_EQ(definition.right_clamp_colour, kernel::palette_manager.nearest_index(0));
    EXPECT_EQ(definition.right_clamp_offset, (kernel::Point2D{1, 2}));
    EXPECT_EQ(definition.prototypes->get(0)->picture, nullptr);
}

}  // namespace
