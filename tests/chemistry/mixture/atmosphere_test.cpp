// The room air: reading, the per-document copy, ventilation, hazard levels and
// the archive, over the embedded chemical database.

#include "chemistry/mixture/atmosphere.h"

#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chemistry/constants.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "chemistry/species/well_known_species.h"
#include "platform/archive.h"
#include "temp_working_folder.h"

namespace {

using chemistry::Atmosphere;

constexpr double room = 1.0e7;  // cm³
const std::string default_air = "=Spec N2[g] 0.7809\n=Spec O2[g] 0.2095\n=Spec Ar[g] 0.0093\n=Spec CO2[g] 0.0003\n";

class AtmosphereTest : public testing::Test {
protected:
    AtmosphereTest()
    {
        chemistry::resolve_well_known_species();
        chemistry::reset_fatal_evaluations();
        lab_.set_room_air(read(default_air, room));
    }
    ~AtmosphereTest() override
    {
        chemistry::reset_fatal_evaluations();
        chemistry::reset_well_known_species();
    }

    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }

    static std::unique_ptr<Atmosphere> read(const std::string& block, double volume)
    {
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", block + "EChem\n"),
                               chemistry::DataFile::Mode::strict);
        return std::make_unique<Atmosphere>(in, volume);
    }

    // Volume fraction of a gas in the air.
    static double fraction(const Atmosphere& air, const char* gas)
    {
        const chemistry::Species* s = spec(gas);
        return air.mass_of(s) / s->molar_mass * chemistry::molar_gas_volume(air.temperature()) / air.volume;
    }

    // A copy of the laboratory's air with `share` of its volume of a gas added.
    std::unique_ptr<Atmosphere> polluted(const char* gas, double share)
    {
        auto air = std::make_unique<Atmosphere>(*lab_.atmosphere, nullptr);
        const chemistry::Species* s = spec(gas);
        air->add_mass(s, share * air->volume * s->density(chemistry::density_temperature), 0.0);
        air->recalculate();
        return air;
    }

    TempWorkingFolder folder_;
    chemistry::Laboratory lab_{"min.kmf"};
};

TEST_F(AtmosphereTest, TheDefaultRoomAir)
{
    const Atmosphere& air = *lab_.atmosphere;
    EXPECT_DOUBLE_EQ(air.capacity, room);
    EXPECT_NEAR(air.volume, room, 1.0);
    EXPECT_NEAR(fraction(air, "O2[g]"), 0.2095, 1e-6);
    EXPECT_EQ(air.kind, chemistry::MixtureKind::gas);
    EXPECT_EQ(air.hazard, Atmosphere::safe);
    EXPECT_EQ(air.scene, nullptr);
    ASSERT_NE(lab_.room_air_copy, nullptr);
    EXPECT_NEAR(lab_.room_air_copy->volume / chemistry::Laboratory::reservoir_volume, 1.0, 1e-9);
}

TEST_F(AtmosphereTest, ADocumentsCopyOwnsItsTexts)
{
    lab_.atmosphere->message_text = "Open a window";
    lab_.atmosphere->hazard_delay = 4;
    struct Scene final : chemistry::SceneHost {
        Atmosphere* room_air() const override { return nullptr; }
    } scene;
    Atmosphere copy(*lab_.atmosphere, &scene);
    EXPECT_EQ(copy.scene, &scene);
    EXPECT_EQ(copy.message_text, "Open a window");
    EXPECT_FALSE(copy.held_text);
    EXPECT_EQ(copy.hazard_delay, 0);
    EXPECT_DOUBLE_EQ(copy.capacity, room);
    EXPECT_NEAR(copy.mass_of(spec("O2[g]")), lab_.atmosphere->mass_of(spec("O2[g]")), 1e-9);
    lab_.atmosphere->message_text.reset();
    EXPECT_EQ(copy.message_text, "Open a window");
}

TEST_F(AtmosphereTest, VentilationMixesInFreshAirAndKeepsTheCapacity)
{
    auto nitrogen = read("=Spec N2[g] 1.0\n", room);
    nitrogen->ventilate();
    EXPECT_NEAR(nitrogen->volume, room, 1e-3);
    // 3.0e4 cm³ of fresh air went in; the excess left with the mixed air.
    EXPECT_NEAR(fraction(*nitrogen, "O2[g]"), 3.0e4 * 0.2095 / (room + 3.0e4), 1e-9);

    auto smoky = polluted("CO2[g]", 0.01);
    double before = fraction(*smoky, "CO2[g]");
    smoky->ventilate();
    EXPECT_NEAR(smoky->volume, room, 1e-3);
    EXPECT_LT(fraction(*smoky, "CO2[g]"), before);
}

TEST_F(AtmosphereTest, HazardLevels)
{
    EXPECT_EQ(polluted("Cl2[g]", 1e-6)->hazard_level(), Atmosphere::toxic);
    EXPECT_EQ(polluted("CO2[g]", 1e-3)->hazard_level(), Atmosphere::safe);

    auto deadly = polluted("Cl2[g]", 2e-3);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(deadly->hazard_level(), Atmosphere::toxic) << i;
    EXPECT_EQ(deadly->hazard_level(), Atmosphere::fatal);
    EXPECT_EQ(deadly->hazard_level(), Atmosphere::fatal);
    // Each evaluation without a fatal gas counts down by one.
    auto clean = std::make_unique<Atmosphere>(*lab_.atmosphere, nullptr);
    EXPECT_EQ(clean->hazard_level(), Atmosphere::fatal);
    EXPECT_EQ(clean->hazard_level(), Atmosphere::safe);
}

TEST_F(AtmosphereTest, TheDelaySkipsEvaluations)
{
    auto air = polluted("Cl2[g]", 1e-6);
    air->hazard_delay = 3;
    air->held_text = "held";
    for (int i = 0; i < 3; ++i) {
        air->update_hazard();
        EXPECT_EQ(air->hazard, Atmosphere::safe) << i;
    }
    EXPECT_EQ(air->held_text, "held");
    air->update_hazard();
    EXPECT_EQ(air->hazard, Atmosphere::toxic);
    EXPECT_FALSE(air->held_text);
}

TEST_F(AtmosphereTest, ArchiveRoundTripAndADamagedLevelOrCapacity)
{
    Atmosphere& air = *lab_.atmosphere;
    air.hazard = Atmosphere::toxic;
    air.hazard_delay = 2;
    air.spare_count = 5;
    air.held_text = "Chlorine!";
    platform::ArchiveWriter out;
    out.write_object(&air);
    platform::ArchiveReader in(out.bytes());
    auto loaded = in.take_object<Atmosphere>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->hazard, Atmosphere::toxic);
    EXPECT_EQ(loaded->message_text, "");  // a null text comes back empty
    EXPECT_EQ(loaded->held_text, "Chlorine!");
    EXPECT_EQ(loaded->hazard_delay, 2);
    EXPECT_EQ(loaded->spare_count, 5);
    EXPECT_DOUBLE_EQ(loaded->capacity, room);
    EXPECT_NEAR(loaded->volume, air.volume, 1e-6);

    const struct {
        std::int32_t hazard;
        double capacity;
    } damages[] = {{7, room}, {Atmosphere::safe, std::numeric_limits<double>::quiet_NaN()}, {Atmosphere::safe, 0.0},
                   {Atmosphere::safe, -room}, {Atmosphere::safe, std::numeric_limits<double>::infinity()}};
    for (const auto& d : damages) {
        air.hazard = d.hazard;
        air.capacity = d.capacity;
        platform::ArchiveWriter bad;
        bad.write_object(&air);
        platform::ArchiveReader damaged(bad.bytes());
        EXPECT_THROW(damaged.take_object<Atmosphere>(), platform::ArchiveError) << d.hazard << " " << d.capacity;
    }
}

}  // namespace
