// Documents damaged on purpose, their trailer made right again, and opened as
// the user opens a file: each is refused with a message, and the document
// that was open stays as it was and saves to the same bytes.

#include <algorithm>
#include <string_view>

#include "app_fixture.h"
#include "water.h"

#include "apparatus/contents/incomp.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/plumbing/thistle_funnel.h"
#include "apparatus/vessels/neck_vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/stubs.h"
#include "chemistry/database/data_file.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/lab/fume_cupboard.h"
#include "ui/document/movie_message.h"

namespace {

using test_support::place;
using test_support::tick;

class DamagedDocument : public test_support::AppFixture {
protected:
    // The document as the user saved it, and a new one left open with
    // unsaved changes the user gives up when the open asks.
    std::vector<std::byte> saved(const char* name)
    {
        EXPECT_TRUE(document().OnSaveDocument(file(name)));
        return leave_open(read_bytes(file(name)));
    }
    std::vector<std::byte> leave_open(std::vector<std::byte> bytes)
    {
        app->OnFileNew();
        place(document(), "block", 560, 419);
        tick(document(), 2);
        document().SetModifiedFlag(true);
        answer = ui::SaveAnswer::no;
        open_before = document().Serialize();
        return bytes;
    }
    // Whether the bytes were refused with a message naming the file and
    // giving the reason, and the open document kept.
    testing::AssertionResult refused(const std::vector<std::byte>& bytes, std::string_view reason = {})
    {
        ui::CEzoDoc& open = document();
        messages.clear();
        write_bytes(file("damaged.qvs"), bytes);
        if (app->OpenDocumentFile(file("damaged.qvs")))
            return testing::AssertionFailure() << "opened";
        if (messages.size() != 1 || messages[0].find("damaged.qvs") == std::string::npos ||
            messages[0].find(reason) == std::string::npos)
            return testing::AssertionFailure() << (messages.empty() ? "no message" : messages[0]);
        if (ui::current_document != &open || !open.IsModified() || open.Serialize() != open_before)
            return testing::AssertionFailure() << "the open document changed";
        return testing::AssertionSuccess();
    }
    // Cut at points from the Scheduler on, each cut given a trailer again.
    void expect_every_cut_refused(const std::vector<std::byte>& bytes, std::size_t stride)
    {
        for (std::size_t length = scheduler_offset; length + 4 < bytes.size(); length += stride) {
            std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            cut.resize(length + 4);
            ASSERT_TRUE(refused(with_crc(cut))) << length;
        }
    }
    // Where the object of that class begins in the file: after its name
    // and schema.
    static std::size_t object_of_class(const std::vector<std::byte>& bytes, std::string_view name)
    {
        const auto* begin = reinterpret_cast<const char*>(bytes.data());
        const std::string_view text(begin, bytes.size());
        const std::size_t at = text.find(name);
        EXPECT_NE(at, std::string_view::npos) << name;
        return at + name.size() + 2;
    }

    std::vector<std::byte> open_before;
};

TEST_F(DamagedDocument, APourInFlightCutAnywhereIsRefused)
{
    app->OnFileNew();
    test_support::pour_between_beakers(document());
    expect_every_cut_refused(saved("pouring.qvs"), 23);
}

TEST_F(DamagedDocument, AFunnelOnAStopperCutAnywhereIsRefused)
{
    app->OnFileNew();
    auto& flask = dynamic_cast<apparatus::NeckVessel&>(place(document(), "conical_flask", 400, 120));
    tick(document(), 5);
    test_support::pour_water(flask, 50.0);
    flask.create_gas();
    auto& spigot = dynamic_cast<apparatus::Spigot&>(place(document(), "spigot$SS", 200, 500));
    spigot.move_by(flask.give_neck().x - spigot.plug_point.x, flask.give_neck().y - spigot.plug_point.y);
    kernel::BoundingBox area = spigot.bounds;
    ASSERT_TRUE(spigot.try_plug(false, false, area));
    const kernel::Point2D stub = spigot.give_stub(0).position;
    auto& funnel = dynamic_cast<apparatus::ThistleFunnel&>(place(document(), "thistle", stub.x - 22, stub.y));
    funnel.flags |= kernel::body_carried;
    funnel.pick(0, stub.x, stub.y + 50, 0);
    ASSERT_EQ(funnel.parent, &spigot);
    tick(document(), 2);
    expect_every_cut_refused(saved("funnel.qvs"), 19);
}

TEST_F(DamagedDocument, AFilledOutlineWiderThanAnyOverlayIsRefused)
{
    // The gas jar's plate is a filled outline, its picture built at its box
    // as it is read.
    app->OnFileNew();
    place(document(), "gas_collector", 560, 119);
    tick(document(), 20);
    const std::vector<std::byte> bytes = saved("jar.qvs");
    // After x, y, width and height, the box: four coordinates of two bytes,
    // or of six in the long form.
    const std::size_t box = object_of_class(bytes, "FGPolyCurve") + 16;
    std::size_t end = box;
    for (int i = 0; i < 4; ++i)
        end += (std::to_integer<int>(bytes[end]) | std::to_integer<int>(bytes[end + 1]) << 8) == 1 ? 6 : 2;
    std::vector<std::byte> wide(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(box));
    platform::ArchiveWriter corners;
    for (const int v : {0, 0, 16383, 16383})
        kernel::write_coordinate(corners, v);
    wide.insert(wide.end(), corners.bytes().begin(), corners.bytes().end());
    wide.insert(wide.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
    EXPECT_TRUE(refused(with_crc(wide), "Bad box of an overlay"));
}

TEST_F(DamagedDocument, AFumeCupboardInTheBackgroundIsRefused)
{
    app->OnFileNew();
    chemistry::DataFile in(chemistry::DataSource::in_memory("cupboard", "NPcv 4\n=Pnl 10 10 10 10\n=Pnl 40 10 40 10\n"
                                                                        "=Pnl 40 40 40 40\n=Pnl 10 40 10 40\n"
                                                                        "=Pat tiles\n=Col darkgrey\n=VentBox 15 15 35 35\n"
                                                                        "=Visible True\nEFile\n"),
                           chemistry::DataFile::Mode::strict);
    document().scene()->add_background(std::make_unique<kernel::FumeCupboard>(in));
    // Written as the document writes itself; a save would not let it out.
    const std::vector<std::byte> bytes = leave_open(document().Serialize());
    EXPECT_TRUE(refused(bytes, "fume cupboard"));

    // Its box is the picture it builds as it is read: one as large as a
    // long coordinate allows would take gigabytes.
    const std::size_t box = object_of_class(bytes, "FumeCupboard") + 4;
    std::vector<std::byte> huge(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(box));
    platform::ArchiveWriter corners;
    for (const int v : {-99999, -99999, 99999, 99999})
        kernel::write_coordinate(corners, v);
    huge.insert(huge.end(), corners.bytes().begin(), corners.bytes().end());
    huge.insert(huge.end(), bytes.begin() + static_cast<std::ptrdiff_t>(box + 8), bytes.end());
    EXPECT_TRUE(refused(with_crc(huge), "larger than the laboratory"));
}

TEST_F(DamagedDocument, ASpigotsFlowModeRoutesOnlyThroughTubesItHas)
{
    const struct {
        const char* spigot;
        std::int32_t mode;
        bool opens;
    } cases[] = {
        {"spigot$S", 1, true}, {"spigot$S", 2, false}, {"spigot$S", 3, false}, {"spigot$SS", 3, true},
        {"spigot$SS", 4, false}, {"spigot$SS", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.spigot) + " " + std::to_string(c.mode));
        app->OnFileNew();
        auto& flask = dynamic_cast<apparatus::NeckVessel&>(place(document(), "conical_flask", 400, 120));
        tick(document(), 5);
        flask.create_gas();
        auto& spigot = dynamic_cast<apparatus::Spigot&>(place(document(), c.spigot, 200, 500));
        spigot.move_by(flask.give_neck().x - spigot.plug_point.x, flask.give_neck().y - spigot.plug_point.y);
        kernel::BoundingBox area = spigot.bounds;
        ASSERT_TRUE(spigot.try_plug(false, false, area));
        const std::int32_t mode = spigot.flow_mode;
        platform::ArchiveWriter volume;
        volume.write_double(spigot.displaced_volume);
        std::vector<std::byte> bytes = saved("spigot.qvs");
        // The volume the stopper displaces, then each tube's link and sound,
        // then the mode.
        const auto at = std::search(bytes.begin(), bytes.end(), volume.bytes().begin(), volume.bytes().end());
        ASSERT_NE(at, bytes.end());
        const std::size_t mode_at = static_cast<std::size_t>(at - bytes.begin()) + 40;
        ASSERT_EQ(get_i32(bytes, mode_at), mode);
        put_i32(bytes, mode_at, c.mode);
        bytes = with_crc(bytes);
        if (c.opens) {
            write_bytes(file("mode.qvs"), bytes);
            ui::CEzoDoc* opened = app->OpenDocumentFile(file("mode.qvs"));
            ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.back());
            tick(*opened, 10);
        } else {
            EXPECT_TRUE(refused(bytes, "flow mode"));
            tick(document(), 10);
        }
    }
}

TEST_F(DamagedDocument, AMovieHoldsOnlyEventsAndAnnotations)
{
    const ui::CMessage plain;
    const ui::CEventMsg event(0x200, 0, 0, 40, 0);
    const ui::CAnnotationMsg note("Watch the flask", 10, 20, 1);
    const struct {
        const platform::Persistent* message;
        bool opens;
    } cases[] = {{&event, true}, {&note, true}, {&plain, false}};
    app->OnFileNew();
    document().SetModifiedFlag(true);
    answer = ui::SaveAnswer::no;
    open_before = document().Serialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message->runtime_class().name);
        platform::ArchiveWriter out;
        out.write_bytes(std::as_bytes(std::span("QVSDOC\r\n", 8)));
        for (const std::int32_t word : {1, 1, 1, 0, 0})
            out.write_i32(word);
        out.write_count(1);
        out.write_object(c.message);
        std::vector<std::byte> bytes = out.bytes();
        bytes.resize(bytes.size() + 4);
        bytes = with_crc(bytes);
        if (c.opens) {
            write_bytes(file("movie.qvs"), bytes);
            ui::CEzoDoc* opened = app->OpenDocumentFile(file("movie.qvs"));
            ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.back());
            EXPECT_EQ(opened->movie.messages.size(), 1u);
            app->OnFileNew();
            document().SetModifiedFlag(true);
            open_before = document().Serialize();
        } else {
            EXPECT_TRUE(refused(bytes, "neither an event nor an annotation"));
        }
    }
}

TEST_F(DamagedDocument, AMixtureHeavierThanAnyLaboratoryHoldsIsRefused)
{
    // One mass of a mixture's species made enormous: drawn, the water's
    // pixel count left the integers.
    const struct {
        const char* label;
        const char* mixture;
        const char* formula;
        double mass;
    } cases[] = {
        {"water of 1e265 g", "=Spec H2O[l] 50\n", "H2O", 1.0e265},
        {"water of 20 tonnes", "=Spec H2O[l] 50\n", "H2O", 2.0e7},
        // Drawn, the heap's colour weighed the second powder against the
        // first by a ratio beyond any double: not a number.
        {"a heap of sulphur and 1e308 g of blue vitriol", "=Spec S[su] 0.2 0.0001\n=Spec CuSO4(H2O)5[su] 0.2 0.0001\n",
         "CuSO4(H2O)5", 1.0e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        app->OnFileNew();
        auto& beaker = dynamic_cast<apparatus::Vessel&>(place(document(), "beaker_100", 560, 300));
        tick(document(), 5);
        test_support::pour_mixture(beaker, c.mixture);
        tick(document(), 2);
        const chemistry::Stuff& stuff = *beaker.incomp_contents()->give_stuff();
        const auto entry = std::find_if(stuff.entries.begin(), stuff.entries.end(),
                                        [&](const chemistry::StuffComponent& e) { return e.species->formula == c.formula; });
        ASSERT_NE(entry, stuff.entries.end());
        // The entry's species, its phase, then its mass.
        platform::ArchiveWriter reference;
        reference.write_string(entry->species->formula);
        reference.write_u16(static_cast<std::uint16_t>(entry->species->phase));
        platform::ArchiveWriter mass;
        mass.write_double(c.mass);
        std::vector<std::byte> bytes = saved("heavy.qvs");
        const auto at = std::search(bytes.begin(), bytes.end(), reference.bytes().begin(), reference.bytes().end());
        ASSERT_NE(at, bytes.end());
        std::copy(mass.bytes().begin(), mass.bytes().end(), at + static_cast<std::ptrdiff_t>(reference.bytes().size()));
        EXPECT_TRUE(refused(with_crc(bytes), "heavier than any laboratory holds"));
    }
}

}  // namespace
