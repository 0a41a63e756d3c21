#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include <gmock/gmock.h>

#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "stuff_fixture.h"
#include "support/archive_family.h"

using chemistry::Stuff;
using platform::ArchiveError;
using platform::ArchiveReader;
using platform::ArchiveWriter;

namespace {

class TestLump final : public chemistry::LumpHost {
    QV_DECLARE_PERSISTENT()
public:
    void store(ArchiveWriter&) const override {}
    void load(ArchiveReader&) override {}
};

QV_IMPLEMENT_PERSISTENT(TestLump, chemistry::LumpHost, 1);

// The bytes of one mixture with the given entry count and owner, its entries
// written by the callback.
std::vector<std::byte> handmade_stuff(std::uint32_t count, const platform::Persistent* owner,
                                      const std::function<void(ArchiveWriter&)>& entries)
{
    ArchiveWriter out;
    out.write_u32(0xFFFFFFFF);
    out.write_string("Stuff");
    out.write_u16(1);
    out.write_i32(0);
    out.write_double(298.0);
    out.write_double(0.0);
    for (int i = 0; i < 5; ++i)
        out.write_i32(0);
    out.write_double(1.0);
    out.write_u32(count);
    out.write_string("");
    out.write_object(owner);
    out.write_i32(0);
    entries(out);
    return out.bytes();
}

std::vector<std::byte> replaced(std::vector<std::byte> bytes, std::string_view from, std::string_view to)
{
    auto as_bytes = [](std::string_view s) {
        std::vector<std::byte> b;
        for (char c : s)
            b.push_back(static_cast<std::byte>(c));
        return b;
    };
    auto needle = as_bytes(from);
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(at, bytes.end()) << from;
    if (at != bytes.end())
        std::ranges::copy(as_bytes(to), at);
    return bytes;
}

}  // namespace

class StuffArchiveTest : public StuffTest {
protected:
    // A contents holding water with dissolved salt, undissolved powder, a gas,
    // a bulk solid fed by a lump, and an indicator; written after the lump.
    std::vector<std::byte> write_sample()
    {
        auto stuff = mixture({{spec("H2O[l]"), 80.0},
                              {spec("Na+[aq]"), 0.46},
                              {spec("Cl-[aq]"), 0.71},
                              {spec("NaCl[su]"), 3.0},
                              {spec("O2[g]"), 0.002}});
        stuff->entries.push_back({.species = spec("Cu[s]"),
                                  .mass = 4.0,
                                  .source_strength = 0.3,
                                  .source_lump = &lump_,
                                  .spare_flag = 7,
                                  .is_source = true});
        stuff->entries[3].step_value = 0.125;
        stuff->indicator = chemistry::indicators.find("Litmus");
        stuff->has_indicator = true;
        stuff->yeast = true;
        stuff->spare_additive_2 = 3;
        stuff->evaporation_factor = 1.5;
        stuff->drawn_volume = 81.0;
        stuff->totals_current = false;
        stuff->recalculate();
        original_ = stuff.get();
        contents_.take(std::move(stuff));
        ArchiveWriter out;
        out.write_object(&lump_);
        out.write_object(&contents_);
        return out.bytes();
    }

    TestLump lump_;
    chemistry::StandaloneContents contents_;
    const Stuff* original_ = nullptr;
};

TEST_F(StuffArchiveTest, RoundTripRebuildsEveryTotal)
{
    std::vector<std::byte> bytes = write_sample();
    ArchiveReader in(bytes);
    auto lump = in.take_object<TestLump>();
    auto contents = in.take_object<chemistry::StandaloneContents>();
    ASSERT_TRUE(contents);
    const Stuff& loaded = *contents->give_stuff();
    const Stuff& original = *original_;

    EXPECT_EQ(loaded.owner, contents.get());
    EXPECT_EQ(loaded.indicator, original.indicator);
    EXPECT_TRUE(loaded.has_indicator);
    EXPECT_TRUE(loaded.yeast);
    EXPECT_EQ(loaded.spare_additive_2, 3);
    EXPECT_DOUBLE_EQ(loaded.evaporation_factor, 1.5);
    EXPECT_DOUBLE_EQ(loaded.drawn_volume, 81.0);
    EXPECT_EQ(loaded.entry_capacity, static_cast<int>(original.entries.size()) + 10);
    ASSERT_EQ(loaded.entries.size(), original.entries.size());
    for (std::size_t i = 0; i < loaded.entries.size(); ++i) {
        const auto& a = loaded.entries[i];
        const auto& b = original.entries[i];
        EXPECT_EQ(a.species, b.species) << i;
        EXPECT_DOUBLE_EQ(a.mass, b.mass) << i;
        EXPECT_DOUBLE_EQ(a.concentration, b.concentration) << i;
        EXPECT_DOUBLE_EQ(a.source_strength, b.source_strength) << i;
        EXPECT_DOUBLE_EQ(a.particle_size, b.particle_size) << i;
        EXPECT_DOUBLE_EQ(a.step_value, b.step_value) << i;
        EXPECT_EQ(a.spare_flag, b.spare_flag) << i;
        EXPECT_EQ(a.is_source, b.is_source) << i;
        EXPECT_EQ(a.entry_tag, chemistry::StuffComponent::owned_tag) << i;
    }
    EXPECT_EQ(loaded.find_entry(spec("Cu[s]"))->source_lump, lump.get());
    EXPECT_DOUBLE_EQ(loaded.volume, original.volume);
    EXPECT_DOUBLE_EQ(loaded.mass, original.mass);
    EXPECT_DOUBLE_EQ(loaded.heat_capacity, original.heat_capacity);
    EXPECT_DOUBLE_EQ(loaded.total_concentration, original.total_concentration);
    EXPECT_DOUBLE_EQ(loaded.conductivity, original.conductivity);
    EXPECT_EQ(loaded.kind, original.kind);
    EXPECT_EQ(loaded.water_index, original.water_index);
    EXPECT_EQ(loaded.hydrogen_index, original.hydrogen_index);
    EXPECT_EQ(loaded.hydroxide_index, original.hydroxide_index);
    EXPECT_EQ(loaded.has_gas, original.has_gas);
    EXPECT_EQ(loaded.has_liquid, original.has_liquid);
}

TEST_F(StuffArchiveTest, DamagedArchivesAreRefused)
{
    std::vector<std::byte> good = write_sample();
    auto read = [](const std::vector<std::byte>& bytes) {
        ArchiveReader in(bytes);
        auto lump = in.take_object<TestLump>();
        auto contents = in.take_object<chemistry::StandaloneContents>();
    };
    read(good);
    for (std::size_t length = 0; length < good.size(); ++length) {
        std::vector<std::byte> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(read(cut), ArchiveError) << length;
    }
    // A species or an indicator that the database does not have.
    EXPECT_THROW(read(replaced(good, "NaCl", "NaCm")), ArchiveError);
    EXPECT_THROW(read(replaced(good, "Litmus", "Litmos")), ArchiveError);

    auto read_stuff = [](const std::vector<std::byte>& bytes) {
        ArchiveReader in(bytes);
        return in.take_object<Stuff>();
    };
    auto no_entries = [](ArchiveWriter&) {};
    EXPECT_TRUE(read_stuff(handmade_stuff(0, nullptr, no_entries)));
    EXPECT_THROW(read_stuff(handmade_stuff(0x7FFFFFFF, nullptr, no_entries)), ArchiveError);
    test_support::Sample stranger;
    EXPECT_THROW(read_stuff(handmade_stuff(0, &stranger, no_entries)), ArchiveError);
    auto blank_entry = [](ArchiveWriter& out) {
        out.write_string("");
        for (int i = 0; i < 3; ++i)
            out.write_double(0.0);
        out.write_object(nullptr);
        out.write_i32(0);
        out.write_i32(0);
        out.write_double(0.0);
    };
    EXPECT_THROW(read_stuff(handmade_stuff(1, nullptr, blank_entry)), ArchiveError);
}

TEST_F(StuffArchiveTest, DamagedAmountsSizesAndTemperaturesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(Stuff&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"negative mass", [](Stuff& s) { s.entries[3].mass = -3.0; }, "Mixture entry with a bad amount"},
        {"mass not a number", [nan](Stuff& s) { s.entries[0].mass = nan; }, "Mixture entry with a bad amount"},
        {"infinite source strength", [infinity](Stuff& s) { s.entries.back().source_strength = infinity; },
         "Mixture entry with a bad amount"},
        {"negative particle size", [](Stuff& s) { s.entries[3].particle_size = -0.5; },
         "Mixture entry with a bad particle size"},
        {"particle size not a number", [nan](Stuff& s) { s.entries[3].particle_size = nan; },
         "Mixture entry with a bad particle size"},
        {"temperature not a number", [nan](Stuff& s) { s.own_temperature = nan; },
         "Mixture with a temperature out of range"},
        {"temperature below absolute zero", [](Stuff& s) { s.own_temperature = -4.0; },
         "Mixture with a temperature out of range"},
        {"temperature beyond the hottest", [](Stuff& s) { s.own_temperature = 1e7; },
         "Mixture with a temperature out of range"},
        {"a source heavier than ten tonnes", [](Stuff& s) { s.entries.back().mass = 2.0e7; },
         "Mixture heavier than any laboratory holds"},
        {"drawn volume not a number", [nan](Stuff& s) { s.drawn_volume = nan; }, "Mixture with a bad drawn volume"},
        {"negative drawn volume", [](Stuff& s) { s.drawn_volume = -1.0; }, "Mixture with a bad drawn volume"},
        {"infinite evaporation factor", [infinity](Stuff& s) { s.evaporation_factor = infinity; },
         "Mixture with a bad evaporation factor"},
        {"negative evaporation factor", [](Stuff& s) { s.evaporation_factor = -2.0; },
         "Mixture with a bad evaporation factor"},
        {"step amount not a number", [nan](Stuff& s) { s.entries[1].step_value = nan; },
         "Mixture entry with a bad step amount"},
    };
    for (const Case& c : cases) {
        auto stuff = mixture({{spec("H2O[l]"), 80.0},
                              {spec("Na+[aq]"), 0.46},
                              {spec("Cl-[aq]"), 0.71},
                              {spec("NaCl[su]"), 3.0},
                              {spec("O2[g]"), 0.002}});
        stuff->entries.push_back({.species = spec("Cu[s]"), .mass = 4.0, .source_strength = 0.3, .is_source = true});
        c.damage(*stuff);
        ArchiveWriter out;
        out.write_object(stuff.get());
        std::vector<std::byte> bytes = out.bytes();
        ArchiveReader in(bytes);
        std::unique_ptr<Stuff> loaded;
        try {
            loaded = in.take_object<Stuff>();
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const ArchiveError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.message)) << c.name;
        }
        EXPECT_EQ(loaded, nullptr) << c.name;
    }

    // An entry whose particles are not yet given is sound.
    auto product = mixture({{spec("H2O[l]"), 80.0}});
    product->entries.push_back({.species = spec("NaCl[su]"), .mass = 0.5, .particle_size = -1.0});
    ArchiveWriter out;
    out.write_object(product.get());
    std::vector<std::byte> bytes = out.bytes();
    ArchiveReader in(bytes);
    auto loaded = in.take_object<Stuff>();
    const chemistry::StuffComponent* salt = loaded->find_entry(spec("NaCl[su]"));
    ASSERT_NE(salt, nullptr);
    EXPECT_DOUBLE_EQ(salt->particle_size, -1.0);
}
