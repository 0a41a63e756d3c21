#include "apparatus/streams/stream.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/sound.h"
#include "kernel/image/stream_noise.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scheduler/transfer_actions.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Stream, kernel::StreamHost, 1);

namespace {

// The transfer of a forced stream goes through its own outlet slot.
constexpr int forced_slot = 2;
// A stream read from a document spans no more rows than a laboratory holds.
constexpr int most_span_rows = 100000;

}  // namespace

Stream::Stream() = default;

Stream::Stream(const Throat& entry, int source_index, int part, int edge, int slot, const chemistry::Stuff& stuff,
               double given_amount, int shown, std::string name, kernel::VariableThings& lab, int force)
    : StreamHost(&lab, kernel::foreground_depth::stream), amount(given_amount), visible(shown)
{
    auto* vessel = dynamic_cast<Vessel*>(stuff.vessel());
    if (vessel)
        colour = vessel->palette_slots[1];
    if (amount < 0.0)
        amount = std::min(-amount, entry.rate);
    kernel::RigidBody* source_body = body_at(lab, source_index);
    kernel::IncompHost* source = source_body ? source_body->give_incomp() : nullptr;

    state = source_body && !force ? state_edge : state_falls;
    Throat throat = entry;
    int side = slot;
    int body_index = source_index;
    while (state != state_nothing && state != 4 && state != state_drop && state != state_contents) {
        std::unique_ptr<StreamSection> section;
        if (state == state_falls)
            section = std::make_unique<FallingSection>(throat, stuff, lab, source_index);
        else
            section = std::make_unique<EdgeSection>(throat, body_index, part, edge, side, amount, stuff, name,
                                                    source_index, lab);
        throat = section->next;
        body_index = section->body_index;
        part = section->part;
        edge = section->edge;
        side = section->side;
        state = section->next_state;
        sections.push_back(std::move(section));
        if (static_cast<int>(sections.size()) >= most_sections)
            break;
    }
    if (state == state_contents)
        destination = dynamic_cast<kernel::VesselBody*>(body_at(lab, body_index));
    if (state == state_drop)
        visible = 0;

    if (visible && stuff.kind != chemistry::MixtureKind::solid)
        if (kernel::SoundPlayer* player = lab.give_sound_player())
            player->play_continuous(destination ? kernel::snd_glug : kernel::snd_stream, vessel);

    if (kernel::Scheduler* queues = lab.hooks().scheduler())
        queues->schedule_next_tick(std::make_unique<kernel::Stream_Transfer_Incomp>(
            &lab, source, static_cast<kernel::VesselBody*>(destination), this, force ? forced_slot : slot, stuff,
            amount, std::move(name)));

    kernel::BoundingBox bb;
    for (const auto& section : sections)
        section->extend_bb(bb);
    if (!sections.empty()) {
        bb.include_max_x(bb.max_x + 2);
        bb.include_min_y(std::max(bb.min_y - 3, 0));
    }
    box = bb;
    x = bb.min_x;
    y = bb.min_y;
    width = bb.max_x - bb.min_x + 1;
    height = bb.max_y - bb.min_y + 1;

    if (amount > 0.0 && visible && !sections.empty()) {
        spans.assign(static_cast<std::size_t>(std::max(height, 0)), StreamSpan{});
        for (const auto& section : sections)
            section->rasterise(bb.min_y, spans);
        lab.invalidate(box, false);
    }
}

Stream::~Stream()
{
    marker = 0;
    if (visible && scene) {
        saved_pixels.clear();
        kernel::BoundingBox grown = box;
        grown.min_x -= 3;
        grown.min_y -= 3;
        grown.max_x += 3;
        grown.max_y += 3;
        scene->invalidate(grown, false);
    }
}

template <class Act>
void Stream::walk_runs(const kernel::IndexedImage& target, Act act) const
{
    // A 16-bit total, as the buffer it guards is small.
    std::uint16_t total = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int row = box.min_y + static_cast<int>(i);
        if (row < 0 || row >= target.height())
            continue;
        const int left = std::max(spans[i].left, 0);
        const int right = std::min(spans[i].right, target.width() - 1);
        if (right < left)
            continue;
        const int n = right - left + 1;
        if (total + n > saved_limit)
            return;
        const int stored = target.top_down() ? target.height() - 1 - row : row;
        act(stored, left, n, total);
        total = static_cast<std::uint16_t>(total + n);
    }
}

void Stream::show(kernel::IndexedImage& target)
{
    if (!visible || !scene)
        return;
    if (scene->hooks().flags().pause_mask & kernel::pause_user)
        return;
    if (const kernel::Scheduler* queues = scene->hooks().scheduler(); queues && !queues->running)
        return;
    saved_pixels.assign(saved_limit, 0);
    saved = true;
    walk_runs(target, [&](int stored, int left, int n, int total) {
        std::uint8_t* run = target.row(stored) + left;
        std::copy_n(run, n, saved_pixels.begin() + total);
        const std::span<const std::uint8_t> texture = kernel::stream_noise.give_run(colour, n);
        std::copy_n(texture.begin(), std::min<std::size_t>(texture.size(), static_cast<std::size_t>(n)), run);
    });
}

void Stream::hide(kernel::IndexedImage& target)
{
    if (!visible || !saved)
        return;
    walk_runs(target, [&](int stored, int left, int n, int total) {
        std::copy_n(saved_pixels.begin() + total, n, target.row(stored) + left);
    });
    saved_pixels.clear();
    saved = false;
    if (scene)
        scene->add_dirty_rect(box);
}

void Stream::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    out.write_i32(static_cast<std::int32_t>(spans.size()));
    for (const StreamSpan& span : spans) {
        out.write_i32(span.left);
        out.write_i32(span.right);
    }
    out.write_object(landing_body);
    out.write_double(amount);
    out.write_u8(colour);
    out.write_i32(visible);
    out.write_i32(0);
}

void Stream::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    const std::int32_t rows = in.read_i32();
    // The spans cover the box row by row.
    if (rows < 0 || rows > most_span_rows || (rows > 0 && rows != box.max_y - box.min_y + 1))
        in.fail("Bad span rows of a stream");
    spans.assign(static_cast<std::size_t>(rows), StreamSpan{});
    for (StreamSpan& span : spans) {
        span.left = in.read_i32();
        span.right = in.read_i32();
    }
    landing_body = in.read_object<kernel::RigidBody>();
    amount = in.read_double();
    colour = in.read_u8();
    visible = in.read_i32();
    reserved = 0;
    in.read_i32();
}

}  // namespace apparatus
