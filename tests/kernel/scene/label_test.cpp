#include "kernel/scene/label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/scene/label_font.h"
#include "platform/archive.h"

namespace {

using kernel::Label;
using kernel::LabelStyle;
using kernel::LabelText;

Label make_label(std::string_view upper, std::string_view lower)
{
    return Label(nullptr, nullptr, upper, 0, lower, 0, {0, 0}, 0);
}

kernel::Transform2D identity()
{
    return {};
}

std::vector<std::byte> stored(const Label& label)
{
    platform::ArchiveWriter out;
    out.write_object(&label);
    return out.bytes();
}

std::unique_ptr<Label> reloaded(const std::vector<std::byte>& bytes)
{
    platform::ArchiveReader in(bytes);
    return in.take_object<Label>();
}

TEST(Label, NamesItsNamedLines)
{
    const struct {
        const char* upper;
        const char* lower;
        const char* name;
    } cases[] = {
        {"/conc.", " H_2SO_4", ""},
        {"Thymol", "/blue", "Thymol blue"},
        {"HCl", "0.10M", "HCl"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_label(c.upper, c.lower).give_text(), c.name) << c.upper << " / " << c.lower;
}

TEST(LabelText, MarksTheNextCharacterAndDropsTheMarks)
{
    const struct {
        const char* marked;
        const char* text;
        std::vector<LabelStyle> styles;
    } cases[] = {
        {"H_2SO_4", "H2SO4",
         {LabelStyle::normal, LabelStyle::subscript, LabelStyle::normal, LabelStyle::normal, LabelStyle::subscript}},
        {"HCl_", "HCl", {LabelStyle::normal, LabelStyle::normal, LabelStyle::normal}},
        {"x^2", "x2", {LabelStyle::normal, LabelStyle::superscript}},
        {"/", "", {}},
        {"_^", "", {}},
    };
    for (const auto& c : cases) {
        LabelText line;
        line.set_text(c.marked);
        EXPECT_EQ(line.text, c.text) << c.marked;
        EXPECT_EQ(line.styles, c.styles) << c.marked;
        EXPECT_FALSE(line.named) << c.marked;
    }
}

TEST(Label, CardIsTheWidestLinePlusTwoByBothHeightsPlusTwo)
{
    const Label label = make_label("Thymol", "/blue");
    const auto upper = label.upper_line().measure();
    const auto lower = label.lower_line().measure();
    ASSERT_NE(label.give_upright(), nullptr);
    EXPECT_EQ(label.give_upright()->width(), std::max(upper.cx, lower.cx) + 2);
    EXPECT_EQ(label.give_upright()->height(), upper.cy + lower.cy + 2);
    EXPECT_EQ(label.give_kind(), 9);
    EXPECT_EQ(label.give_depth(), 100);
    EXPECT_EQ(label.upper_line().height, kernel::label_font.height);
}

TEST(Label, StandsUprightNearTheVerticalAndTurnsInWholeDegrees)
{
    const struct {
        int owner_angle;
        int angle;
    } cases[] = {{46, 0}, {48, 48}, {5713, 0}, {5712, 5712}, {168, 168}};
    for (const auto& c : cases) {
        Label label = make_label("HCl", "0.10M");
        label.move_with_owner(identity(), c.owner_angle);
        EXPECT_EQ(label.give_angle(), c.angle) << c.owner_angle;
    }

    Label at_168 = make_label("HCl", "0.10M");
    at_168.move_with_owner(identity(), 168);
    Label at_160 = make_label("HCl", "0.10M");
    at_160.move_with_owner(identity(), 160);
    ASSERT_NE(at_168.give_card(), nullptr);
    EXPECT_EQ(at_168.give_card()->pixels().data, at_160.give_card()->pixels().data);
    const Label upright = make_label("HCl", "0.10M");
    EXPECT_GT(at_168.give_height(), upright.give_height());
}

TEST(Label, FollowsItsOwnersTransform)
{
    Label label(nullptr, nullptr, "HCl", 0, "", 0, {10, 20}, 0);
    kernel::Transform2D moved;
    moved.set_translation(100, 50);
    label.move_with_owner(moved, 0);
    const kernel::BoundingBox box = label.give_rect();
    EXPECT_EQ(box.min_x, 110 - label.give_width() / 2);
    EXPECT_EQ(box.min_y, 70 - label.give_height() / 2);
}

TEST(Label, ANewLowerLineWidensTheCard)
{
    Label label = make_label("HCl", "");
    const int narrow = label.give_upright()->width();
    label.set_lower_text("0.10000M");
    EXPECT_GT(label.give_upright()->width(), narrow);
    EXPECT_EQ(label.lower_line().text, "0.10000M");
    EXPECT_EQ(label.give_text(), "HCl");
}

TEST(Label, ATurnedLabelSurvivesTheArchiveWithItsName)
{
    Label label = make_label("Thymol", "/b_lue");
    label.move_with_owner(identity(), 16 * 30);
    const auto copy = reloaded(stored(label));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->give_text(), "Thymol blue");
    EXPECT_EQ(copy->give_angle(), label.give_angle());
    EXPECT_EQ(copy->lower_line().styles, label.lower_line().styles);
    ASSERT_NE(copy->give_card(), nullptr);
    EXPECT_EQ(copy->give_card()->pixels().data, label.give_card()->pixels().data);
    EXPECT_EQ(copy->give_upright()->pixels().data, label.give_upright()->pixels().data);
}

TEST(Label, DamagedLinesAndCardsAreRefused)
{
    const Label label = make_label("HCl", "0.10M");
    const std::vector<std::byte> good = stored(label);
    // The upper line begins with its length, 3, and its first character.
    const auto find = [&](std::int32_t value, std::size_t from) {
        for (std::size_t i = from; i + 4 <= good.size(); ++i)
            if (std::to_integer<std::int32_t>(good[i]) == (value & 0xFF) && good[i + 1] == std::byte{0} &&
                good[i + 2] == std::byte{0} && good[i + 3] == std::byte{0} &&
                std::to_integer<char>(good[i + 4]) == 'H')
                return i;
        return good.size();
    };
    const std::size_t length_at = find(3, 0);
    ASSERT_LT(length_at, good.size());
    const struct {
        std::size_t at;
        std::int32_t value;
    } damage[] = {{length_at, -1}, {length_at, 100000}, {length_at + 5, 3}};
    for (const auto& d : damage) {
        std::vector<std::byte> bad = good;
        for (int k = 0; k < 4; ++k)
            bad[d.at + k] = static_cast<std::byte>((static_cast<std::uint32_t>(d.value) >> (8 * k)) & 0xFF);
        EXPECT_THROW(reloaded(bad), platform::ArchiveError) << d.value;
    }
    // The lines' origins are the four words before the width; one far
    // outside the card would overflow as its line is drawn there.
    for (const std::size_t word : {std::size_t{6}, std::size_t{3}}) {
        std::vector<std::byte> bad = good;
        const std::size_t at = bad.size() - 4 * word;
        for (int k = 0; k < 4; ++k)
            bad[at + k] = static_cast<std::byte>((0x7FFFFFFEu >> (8 * k)) & 0xFF);
        EXPECT_THROW(reloaded(bad), platform::ArchiveError) << word;
    }
    // The card's stored width is the label's last word but one; the widest
    // ones would overflow when the label takes its width back from them.
    for (const std::int32_t width : {INT32_MAX, INT32_MAX - 3, INT32_MIN, -100}) {
        std::vector<std::byte> bad = good;
        const std::size_t at = bad.size() - 8;
        for (int k = 0; k < 4; ++k)
            bad[at + k] = static_cast<std::byte>((static_cast<std::uint32_t>(width) >> (8 * k)) & 0xFF);
        EXPECT_THROW(reloaded(bad), platform::ArchiveError) << width;
    }
}

}  // namespace
