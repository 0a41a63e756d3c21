// Cells formed in vessels: a Daniell cell of two half-cells and the salt
// bridge, read by a voltmeter; what it reads before wiring, once the bridge
// is lifted out and after a save and a load; documents naming cell links.

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/cells/meter.h"
#include "apparatus/cells/salt_bridge.h"
#include "apparatus/cells/vessel_cell.h"
#include "apparatus/solids/lump.h"
#include "apparatus_fixture.h"

namespace apparatus::test {

class DaniellCell : public ApparatusLab {
protected:
    DaniellCell()
    {
        zinc_beaker = &place("beaker_100", 300, 119);
        copper_beaker = &place("beaker_100", 400, 119);
        fill(*zinc_beaker, *mixture("SChem\n=Temp 25\n=Spec H2O[l] 100\n=Spec Zn++[aq] 1.0\n=Spec SO4--[aq] 1.0\nEChem\n"));
        fill(*copper_beaker,
             *mixture("SChem\n=Temp 25\n=Spec H2O[l] 100\n=Spec Cu++[aq] 1.0\n=Spec SO4--[aq] 1.0\nEChem\n"));
        zinc = &rod("Zn[s]", 310);
        copper = &rod("Cu[s]", 420);
        bridge = dynamic_cast<SaltBridge*>(session->place("salt_bridge", 318, 140, 0));
        voltmeter = dynamic_cast<Meter*>(session->place("voltmeter", 600, 119, 0));
        EXPECT_NE(bridge, nullptr);
        EXPECT_NE(voltmeter, nullptr);
        ticks(10);
    }

    Lump& rod(const char* species, int x)
    {
        kernel::RigidBody* body = session->place("rod", x, 160, 0);
        EXPECT_EQ(qvlab::SceneSession::make_solid(*body, species, 5.0), "");
        return dynamic_cast<Lump&>(*body);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            session->tick(50);
    }
    void wire_voltmeter()
    {
        // Stub 0, the + terminal, on the copper.
        EXPECT_EQ(session->connect(kernel::wire_stub, 6, 0, 4, 0), "");
        EXPECT_EQ(session->connect(kernel::wire_stub, 6, 1, 3, 0), "");
    }
    Meter& meter() const { return dynamic_cast<Meter&>(*session->body(6)); }

    Vessel* zinc_beaker = nullptr;
    Vessel* copper_beaker = nullptr;
    Lump* zinc = nullptr;
    Lump* copper = nullptr;
    SaltBridge* bridge = nullptr;
    Meter* voltmeter = nullptr;
};

TEST_F(DaniellCell, TheBridgeMakesTwoHalfCellsThatTheVoltmeterReadsOnceWired)
{
    ASSERT_NE(zinc_beaker->own_cell(), nullptr);
    ASSERT_NE(copper_beaker->own_cell(), nullptr);
    EXPECT_TRUE(zinc_beaker->own_cell()->is_split());
    EXPECT_EQ(zinc->cell, zinc_beaker->own_cell());
    EXPECT_EQ(bridge->end_contents[0], zinc_beaker->incomp_contents());
    EXPECT_EQ(bridge->end_contents[1], copper_beaker->incomp_contents());
    const HalfCellPairing& pairing = half_cell_pairing();
    EXPECT_NE(pairing.first_half(), nullptr);
    EXPECT_NE(pairing.second_half(), nullptr);
    // The halves are joined across the bridge, but no wire closes the loop.
    EXPECT_EQ(voltmeter->reading(), "NIL");
    wire_voltmeter();
    ticks(40);
    double volts = 0.0;
    ASSERT_TRUE(voltmeter->value(volts));
    EXPECT_NEAR(volts, 1.104, 0.02);
    EXPECT_EQ(voltmeter->reading(), " 1.10V");
}

TEST_F(DaniellCell, LiftingTheBridgeOutBreaksTheCell)
{
    wire_voltmeter();
    ticks(40);
    ASSERT_EQ(voltmeter->reading(), " 1.10V");
    bridge->set_position(318, 400, kernel::Angle(0));
    bridge->flags &= ~kernel::body_falls;
    bridge->update_business_ends();
    ticks(2);
    EXPECT_EQ(bridge->end_contents[0], nullptr);
    EXPECT_EQ(bridge->end_contents[1], nullptr);
    EXPECT_EQ(zinc_beaker->own_cell(), nullptr);
    EXPECT_EQ(copper_beaker->own_cell(), nullptr);
    EXPECT_EQ(zinc->cell, nullptr);
    EXPECT_EQ(half_cell_pairing().cell_a, nullptr);
    EXPECT_EQ(half_cell_pairing().cell_b, nullptr);
    EXPECT_EQ(voltmeter->reading(), "NIL");
}

TEST_F(DaniellCell, DeletingTheBridgeLeavesBothLiquidsWithoutIt)
{
    wire_voltmeter();
    ticks(5);
    kernel::VariableThings& scene = session->scene();
    EXPECT_TRUE(holds_salt_bridge(scene));
    bridge->remove_from_lab();
    EXPECT_FALSE(holds_salt_bridge(scene));
    EXPECT_EQ(zinc_beaker->incomp_contents()->salt_bridge, nullptr);
    EXPECT_EQ(copper_beaker->incomp_contents()->salt_bridge, nullptr);
    EXPECT_EQ(zinc_beaker->own_cell(), nullptr);
    EXPECT_EQ(meter().reading(), "NIL");
}

// The half-cells are formed again from the rods and the bridge, and read
// their EMF from the first tick after the load.
TEST_F(DaniellCell, ASavedAndLoadedCellReadsTheSameFromTheFirstTick)
{
    wire_voltmeter();
    ticks(40);
    const std::string before = voltmeter->reading();
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    ticks(1);
    EXPECT_EQ(meter().reading(), before);
    ticks(4);
    EXPECT_EQ(meter().reading(), before);
}

TEST_F(DaniellCell, ADocumentNamingACellsLinksIsRefusedAndTheSceneStays)
{
    wire_voltmeter();
    ticks(40);
    platform::ArchiveWriter saved;
    session->store(saved);
    // The wires make the links again; a cell of another document that names
    // a neighbour, mirrored or not, is damage.
    StaticCell neighbour;
    platform::ArchiveWriter out;
    out.write_i32(0);
    for (int i = 0; i < 4; ++i)
        out.write_double(0.0);
    out.write_object(nullptr);
    out.write_object(&neighbour);
    out.write_object(nullptr);
    {
        platform::ArchiveReader in(out.bytes());
        StaticCell read;
        EXPECT_THROW(read.Cell::load(in), platform::ArchiveError);
    }
    // A damaged scene file leaves the scene as it was.
    std::vector<std::byte> damaged(saved.bytes().begin(), saved.bytes().end() - 8);
    EXPECT_THROW(session->load(damaged), platform::ArchiveError);
    ticks(2);
    EXPECT_EQ(meter().reading(), " 1.10V");
}

TEST_F(DaniellCell, WritingACellInAVesselFailsAsAWriteNotAsTheProgram)
{
    // The vessel and its electrodes make the cell again after a read, so
    // nothing stores it; a write that reaches one all the same is refused.
    const VesselCell* cell = zinc_beaker->own_cell();
    ASSERT_NE(cell, nullptr);
    platform::ArchiveWriter out;
    EXPECT_THROW(out.write_object(cell), platform::ArchiveError);
    ticks(2);
    EXPECT_EQ(zinc_beaker->own_cell(), cell);
}

}  // namespace apparatus::test
