// A pour saved while its stream is in the air: read back, it lands where it
// was going, and a destination removed before it lands leaves nothing
// pointing at it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/scheduler/transfer_actions.h"
#include "tick_fixture.h"

namespace kernel::test {

namespace {

class PourInFlightTest : public TickTest {
protected:
    PourInFlightTest()
    {
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
        const std::string text = "Nprt 1\n" + square_part(0, 0, 20, "=Pat NULL\n=Col red") + body_tail() + "End\n";
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text), chemistry::DataFile::Mode::strict);
        prototype = std::make_unique<RigidBody>(in);
        prototype->name = "Vessel";
        chemistry::add_named_object("Vessel", chemistry::NamedKind::prototype,
                                    chemistry::borrowed_value(prototype.get()));
    }
    ~PourInFlightTest() override
    {
        document.the_scheduler = &scheduler;
        loaded.reset();
        chemistry::free_named_objects();
    }

    FakeVessel& vessel()
    {
        FakeVessel& made = add_vessel();
        made.name = "Vessel";
        made.scene = &scene;
        return made;
    }

    // The Scheduler written and read back as a document's is; the copy runs
    // the document from then on, and the test holds what its pours refer to.
    Scheduler& save_and_read()
    {
        platform::ArchiveWriter out;
        out.write_object(&scheduler);
        scheduler.destroy_queues();
        loading_document = &document;
        loading_scene = &scene;
        platform::ArchiveReader in(out.bytes());
        loaded = in.take_object<Scheduler>();
        const VesselBody* taken = nullptr;
        for (const auto& action : loaded->next()) {
            auto& pour = static_cast<Stream_Transfer_Incomp&>(*action);
            if (pour.source)
                sources.push_back(in.take(static_cast<FakeIncomp*>(pour.source)));
            // The removal deletes the body itself.
            if (pour.destination && pour.destination != taken) {
                taken = pour.destination;
                (void)in.take(pour.destination).release();
            }
        }
        loading_document = nullptr;
        loading_scene = nullptr;
        document.the_scheduler = loaded.get();
        return *loaded;
    }

    std::unique_ptr<RigidBody> prototype;
    std::unique_ptr<Scheduler> loaded;
    std::vector<std::unique_ptr<FakeIncomp>> sources;
};

TEST_F(PourInFlightTest, AReadPourRegistersAgainAndItsRemovedDestinationIsNeverReached)
{
    FakeVessel& source = vessel();
    FakeVessel& destination = vessel();
    source.fill(8.0);
    scheduler.schedule_next_tick(std::make_unique<Stream_Transfer_Incomp>(
        &scene, source.incomp.get(), &destination, nullptr, 0, *source.incomp->stuff, 2.0, "pour"));

    Scheduler& copy = save_and_read();
    ASSERT_EQ(copy.next().size(), 1u);
    auto& pour = static_cast<Stream_Transfer_Incomp&>(*copy.next()[0]);
    ASSERT_NE(pour.destination, nullptr);
    ASSERT_NE(pour.destination, &destination);
    VesselBody* landing = pour.destination;
    EXPECT_EQ(landing->pending_pour, &pour);
    EXPECT_TRUE(pour.refers_to(*landing));

    landing->remove_from_lab();
    // The pour still ends at its source, and lands nowhere.
    ASSERT_EQ(copy.next().size(), 1u);
    EXPECT_EQ(pour.destination, nullptr);
    copy.tick(50);
    copy.tick(50);
    EXPECT_TRUE(copy.current().empty());
    EXPECT_TRUE(copy.next().empty());
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->removed, (std::vector<double>{2.0}));
}

TEST_F(PourInFlightTest, EveryPourIntoARemovedVesselIsDetached)
{
    FakeVessel& first = vessel();
    FakeVessel& second = vessel();
    FakeVessel& destination = vessel();
    first.fill(8.0);
    second.fill(8.0);
    for (FakeVessel* source : {&first, &second})
        scheduler.schedule_next_tick(std::make_unique<Stream_Transfer_Incomp>(
            &scene, source->incomp.get(), &destination, nullptr, 0, *source->incomp->stuff, 2.0, "pour"));

    Scheduler& copy = save_and_read();
    ASSERT_EQ(copy.next().size(), 2u);
    auto& older = static_cast<Stream_Transfer_Incomp&>(*copy.next()[0]);
    auto& newer = static_cast<Stream_Transfer_Incomp&>(*copy.next()[1]);
    ASSERT_EQ(older.destination, newer.destination);
    // The vessel remembers one incoming pour: the one read last.
    EXPECT_EQ(newer.destination->pending_pour, &newer);

    newer.destination->remove_from_lab();
    // Not only the one it remembered: both pours still end at their sources
    // and land nowhere.
    ASSERT_EQ(copy.next().size(), 2u);
    EXPECT_EQ(older.destination, nullptr);
    EXPECT_EQ(newer.destination, nullptr);
    copy.tick(50);
    copy.tick(50);
    EXPECT_TRUE(copy.next().empty());
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->removed, (std::vector<double>{2.0}));
    EXPECT_EQ(sources[1]->removed, (std::vector<double>{2.0}));
}

}  // namespace

}  // namespace kernel::test
