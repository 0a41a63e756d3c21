// The probe logs and their manager headless: codes held at the ends of their
// range, the no-reading pH, smoothing, the ring, channels, and the copied
// text.

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/probe_log.h"
#include "apparatus/measuring/probe_manager.h"

namespace apparatus::test {

namespace {

constexpr ProbeValues room{298.0, 7.0, 0.0, 0.0, 0.0, 0.0, 0.0};

ProbeValues with(int quantity, double value, ProbeValues values = room)
{
    values[static_cast<std::size_t>(quantity)] = value;
    return values;
}

struct Shown : ProbeReadouts {
    void enable_readout(char letter, bool on) override { enabled.push_back({letter, on}); }
    void show_readings(char letter, const ProbeValues& smoothed) override { readings.push_back({letter, smoothed}); }
    void show_time(double) override {}
    std::vector<std::pair<char, bool>> enabled;
    std::vector<std::pair<char, ProbeValues>> readings;
};

// Temperatures in °C, the document's other units.
struct Celsius : ProbeUnits {
    std::string quantity_name(int q) const override
    {
        static const char* names[] = {"Temperature", "pH", "ORP", "Conductivity", "Volume", "Mass", "Density"};
        return names[q];
    }
    std::string unit_label(int q) const override
    {
        static const char* units[] = {"°C", " ", "V", "Sm-1", "cm³", "g", "g/cm³"};
        return units[q];
    }
    double to_display_unit(int q, double v) const override { return q == 0 ? v - 273.0 : v; }
};

}  // namespace

TEST(ProbeLogTest, CodesHoldAtTheEndsOfTheirRangeAndReadBackUnsigned)
{
    ProbeLog log('R', nullptr);
    const struct {
        double cm3;
        double read_back;
    } cases[] = {{400.0, 400.0}, {655.35, 655.35}, {700.0, 655.35}, {-5.0, 0.0}, {0.01, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cm3);
        log.add_sample(with(4, c.cm3), false, 3);
        EXPECT_NEAR(log.value_at_slot(4, 3), c.read_back, 1e-9);
    }
    // 400 cm³ fills the smoothed readout too, where a signed reading gave
    // −255.36.
    ProbeLog fresh('R', nullptr);
    fresh.add_sample(with(4, 400.0), false, 0);
    EXPECT_NEAR(fresh.smoothed()[4], 400.0, 1e-9);
}

TEST(ProbeLogTest, APhOfNoReadingIsKeptApartFromPhZero)
{
    Shown shown;
    ProbeLog log('A', &shown);
    log.add_sample(with(1, 4.0), false, 0);
    log.add_sample(with(1, no_ph), false, 1);
    EXPECT_EQ(log.value_at_slot(1, 1), no_ph);
    EXPECT_EQ(log.smoothed()[1], no_ph);
    log.add_sample(with(1, 0.0), false, 2);
    EXPECT_NEAR(log.value_at_slot(1, 2), 0.0, 1e-9);
    // The mean takes only the samples that have a pH: 4 and 0.
    EXPECT_NEAR(log.smoothed()[1], 2.0, 1e-9);
}

TEST(ProbeLogTest, TheSmoothedReadoutAveragesUpToTenSamples)
{
    ProbeLog log('R', nullptr);
    for (int n = 1; n <= 12; ++n) {
        log.add_sample(with(5, 10.0 * n), false, n - 1);
        const int counted = n < 10 ? n : 10;
        double sum = 0.0;
        for (int k = n - counted + 1; k <= n; ++k)
            sum += 10.0 * k;
        EXPECT_NEAR(log.smoothed()[5], sum / counted, 1e-9) << n;
    }
}

TEST(ProbeLogTest, AChangedSampleOrAForcedOneShowsTheReadout)
{
    Shown shown;
    ProbeLog log('G', &shown);
    ASSERT_EQ(shown.enabled.size(), 1u);
    EXPECT_EQ(shown.enabled[0], std::make_pair('G', true));
    log.add_sample(room, false, 0);
    log.add_sample(room, false, 1);
    EXPECT_TRUE(shown.readings.empty());
    log.add_sample(with(0, 310.0), false, 2);
    log.add_sample(with(0, 310.0), true, 3);
    EXPECT_EQ(shown.readings.size(), 2u);
    EXPECT_EQ(ProbeLog('B', &shown).give_name(), "Default Probe");
    EXPECT_EQ(shown.enabled.size(), 1u);
}

class ProbeManagerTest : public testing::Test {
protected:
    ProbeManagerTest()
    {
        probes.init();
        for (Probe& probe : four)
            probes.allocate_channel(probe);
    }

    // n samples, each a reading of the red probe.
    void sample(int n, const ProbeValues& reading = room)
    {
        for (int i = 0; i < n; ++i) {
            if (probes.held_samples >= ring_size) {
                probes.held_samples = ring_size - 1;
                probes.ring_start = (probes.ring_start + 1) % ring_size;
            }
            probes.record_sample(four[0], reading, probes.next_slot());
            ++probes.held_samples;
            ++probes.total_samples;
        }
    }

    std::vector<std::string> rows(const std::string& text) const
    {
        std::vector<std::string> out;
        for (std::size_t at = 0;;) {
            const std::size_t end = text.find("\r\n", at);
            out.push_back(text.substr(at, end == std::string::npos ? end : end - at));
            if (end == std::string::npos)
                return out;
            at = end + 2;
        }
    }

    ProbeManager probes;
    Probe four[4];
    Celsius units;
    CopyFlags all{1, 1, 1, 1, 1, 1, 1};
};

TEST_F(ProbeManagerTest, FourProbesTakeTheFourColoursAndAFifthFindsNone)
{
    EXPECT_EQ(four[0].manager, &probes);
    EXPECT_EQ(probes.find_channel('R')->body, &four[0]);
    EXPECT_EQ(probes.find_channel('G')->body, &four[3]);
    EXPECT_FALSE(probes.has_free_channel());
    Probe fifth;
    EXPECT_EQ(probes.allocate_channel(fifth), 'B');
    EXPECT_EQ(fifth.manager, nullptr);
    probes.release_channel(four[1]);
    EXPECT_TRUE(probes.has_free_channel());
    EXPECT_EQ(probes.allocate_channel(fifth), 'A');
}

TEST_F(ProbeManagerTest, AProbeWithoutAChannelRecordsNothing)
{
    Probe stranger;
    probes.record_sample(stranger, room, 0);
    for (char letter : {'R', 'A', 'V', 'G'})
        EXPECT_EQ(probes.find_log(letter), nullptr);
}

TEST_F(ProbeManagerTest, The2001stSampleLandsInSlotZeroAndDropsTheOldest)
{
    struct Graph : ProbeGraph {
        bool extend(int) override { return true; }
        bool fits(int) const override { return true; }
        bool auto_pause() const override { return false; }
        void pause_document() override {}
        void scroll_by_one() override { ++scrolled; }
        void start_page(int, int) override {}
        void repaint_all() override {}
        int scrolled = 0;
    } graph;
    probes.graph = &graph;
    // The probes stand in no laboratory: each samples the open air.
    for (int n = 1; n <= 2001; ++n) {
        probes.log_reading(with(5, n * 0.01));
        probes.sample_tick();
    }
    EXPECT_EQ(probes.held_samples, 2000);
    EXPECT_EQ(probes.ring_start, 1);
    EXPECT_EQ(probes.total_samples, 2001);
    EXPECT_EQ(graph.scrolled, 1);
    EXPECT_NEAR(probes.find_log('B')->value_at_slot(5, 0), 20.01, 1e-9);
    EXPECT_EQ(probes.find_log('R')->added, 2001);
}

TEST_F(ProbeManagerTest, CopiedTextHasItsHeaderAndRowsOldestFirst)
{
    sample(2);
    sample(1, with(5, 0.01, with(0, 273.0)));
    const std::vector<std::string> lines = rows(probes.copy_as_text(all, units));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Time (s)\tRed Probe Temperature (°C)\tRed Probe pH\tRed Probe ORP (V)"
                        "\tRed Probe Conductivity (Sm-1)\tRed Probe Volume (cm³)\tRed Probe Mass (g)"
                        "\tRed Probe Density (g/cm³)");
    EXPECT_EQ(lines[1], "0.00000000\t25.00000000\t7.00000000\t0.0\t0.0\t0.0\t0.0\t0.0");
    EXPECT_EQ(lines[2].substr(0, 10), "0.05000000");
    EXPECT_EQ(lines[3], "0.10000000\t0.0\t7.00000000\t0.0\t0.0\t0.0\t0.01000000\t0.0");
}

TEST_F(ProbeManagerTest, ACopyKeepsItsDecimalPointsUnderAGermanLocale)
{
    // A German decimal comma for the C library (where the system has the
    // locale) and for the C++ streams.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    sample(1);
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string text = probes.copy_as_text(all, units);
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    EXPECT_NE(text.find("\t25.00000000\t7.00000000"), std::string::npos);
}

TEST_F(ProbeManagerTest, ANoReadingPhIsCopiedAsADash)
{
    sample(1, with(1, no_ph));
    const CopyFlags ph_only{0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(rows(probes.copy_as_text(ph_only, units))[1], "0.00000000\t-");
}

TEST_F(ProbeManagerTest, WithoutDataTheCopyIsASentenceOrTheHeaderAlone)
{
    ProbeManager empty;
    empty.init();
    EXPECT_EQ(empty.copy_as_text(all, units), "There are no probes in the laboratory, so no data.");
    sample(5);
    probes.clear_samples(false);
    const CopyFlags temperature{1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(probes.copy_as_text(temperature, units), "Time (s)\tRed Probe Temperature (°C)\r\n");
}

TEST_F(ProbeManagerTest, After2001SamplesTheCopyHolds2000RowsFromTheSecond)
{
    sample(2001);
    const CopyFlags temperature{1, 0, 0, 0, 0, 0, 0};
    const std::vector<std::string> lines = rows(probes.copy_as_text(temperature, units));
    ASSERT_EQ(lines.size(), 2001u);
    EXPECT_EQ(lines[1], "0.05000000\t25.00000000");
    EXPECT_EQ(lines.back().substr(0, 13), "100.00000000\t");
}

}  // namespace apparatus::test
