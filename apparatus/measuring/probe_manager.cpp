#include "apparatus/measuring/probe_manager.h"

#include <algorithm>

#include "apparatus/measuring/probe.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/text.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(ProbeManager, platform::Persistent, 1);

namespace {

// Clipboard values nearer zero than this are written "0.0", and none beyond
// the bounds.
constexpr double zero_band = 5e-9;
constexpr double value_bound = 1e12;

}  // namespace

ProbeManager::ProbeManager()
{
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i].letter = letters[i];
}

ProbeManager::~ProbeManager() { forget_probes(); }

void ProbeManager::forget_probes()
{
    if (!probes_linked_)
        return;
    for (Channel& channel : channels)
        if (auto* probe = dynamic_cast<Probe*>(channel.body); probe && probe->manager == this)
            probe->manager = nullptr;
}

void ProbeManager::init()
{
    forget_probes();
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] = Channel{letters[i], nullptr, nullptr, 0};
    channels[0].log = std::make_unique<ProbeLog>('B', readouts);
    restart = 1;
    total_samples = 0;
    held_samples = 0;
    ring_start = 0;
}

bool ProbeManager::has_free_channel() const
{
    return std::any_of(channels.begin() + 1, channels.end(), [](const Channel& c) { return !c.in_use; });
}

char ProbeManager::allocate_channel(Probe& probe)
{
    for (auto it = channels.begin() + 1; it != channels.end(); ++it) {
        if (it->in_use)
            continue;
        it->in_use = 1;
        it->body = &probe;
        probe.manager = this;
        return it->letter;
    }
    return 'B';
}

bool ProbeManager::restore_channel(Probe& probe)
{
    for (auto it = channels.begin() + 1; it != channels.end(); ++it) {
        if (it->letter != probe.colour || it->in_use)
            continue;
        it->in_use = 1;
        it->body = &probe;
        probe.manager = this;
        return true;
    }
    return false;
}

ProbeManager::Channel* ProbeManager::channel_of(const kernel::RigidBody& body)
{
    for (auto it = channels.begin() + 1; it != channels.end(); ++it)
        if (it->body == &body)
            return &*it;
    return nullptr;
}

void ProbeManager::release_channel(const kernel::RigidBody& body)
{
    for (auto it = channels.begin() + 1; it != channels.end(); ++it) {
        if (it->body != &body)
            continue;
        it->log.reset();
        it->in_use = 0;
        it->body = nullptr;
        if (readouts)
            readouts->enable_readout(it->letter, false);
    }
}

void ProbeManager::record_sample(const kernel::RigidBody& probe, const ProbeValues& reading, int slot)
{
    Channel* channel = channel_of(probe);
    if (!channel)
        return;
    bool changed = restart != 0;
    if (!channel->log) {
        channel->log = std::make_unique<ProbeLog>(channel->letter, readouts);
        changed = true;
    }
    channel->log->add_sample(reading, changed, slot);
}

void ProbeManager::log_reading(const ProbeValues& reading)
{
    if (!channels[0].log)
        channels[0].log = std::make_unique<ProbeLog>('B', readouts);
    channels[0].log->add_sample(reading, true, next_slot());
}

const ProbeManager::Channel* ProbeManager::find_channel(char letter) const
{
    for (const Channel& channel : channels)
        if (channel.letter == letter)
            return &channel;
    return nullptr;
}

ProbeLog* ProbeManager::find_log(char letter) const
{
    const Channel* channel = find_channel(letter);
    return channel ? channel->log.get() : nullptr;
}

void ProbeManager::sample_tick()
{
    if (held_samples >= ring_size) {
        held_samples = ring_size - 1;
        ring_start = (ring_start + 1) % ring_size;
        if (graph)
            graph->scroll_by_one();
    }
    for (auto it = channels.begin() + 1; it != channels.end(); ++it)
        if (it->body)
            it->body->process();
    ++held_samples;
    ++total_samples;
    restart = 0;
    if (!graph)
        return;
    if (graph->extend(total_samples)) {
        if (!graph->fits(total_samples + 1) && graph->auto_pause())
            graph->pause_document();
    } else if (graph->auto_pause()) {
        graph->pause_document();
    } else {
        refresh_graph(true, false, true);
    }
}

void ProbeManager::refresh_graph(bool invalidate, bool reset, bool snap)
{
    if (reset || (graph && total_samples > sample_limit)) {
        held_samples = 0;
        ring_start = 0;
        total_samples = 0;
    }
    if (!graph)
        return;
    int origin = -total_samples;
    if (origin < 0)
        ++origin;
    if (snap && origin < 0)
        ++origin;
    graph->start_page(origin, origin + total_samples - held_samples);
    if (invalidate)
        graph->repaint_all();
}

void ProbeManager::clear_samples(bool invalidate) { refresh_graph(invalidate, true, false); }

void ProbeManager::refresh_readouts()
{
    for (const Channel& channel : channels)
        if (!channel.body && readouts)
            readouts->enable_readout(channel.letter, false);
    restart = 1;
}

std::string ProbeManager::copy_as_text(const CopyFlags& flags, const ProbeUnits& units) const
{
    std::array<const ProbeLog*, 4> logs{};
    bool any = false;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        logs[i] = channels[i + 1].log.get();
        any = any || logs[i];
    }
    if (!any)
        return no_probe_data_text;
    std::string text = "Time (s)";
    for (const ProbeLog* log : logs) {
        if (!log)
            continue;
        for (int q = 0; q < quantity_count; ++q) {
            if (!flags[static_cast<std::size_t>(q)])
                continue;
            text += '\t' + log->give_name() + ' ' + units.quantity_name(q);
            if (const std::string unit = units.unit_label(q); unit != " ")
                text += " (" + unit + ')';
        }
    }
    text += "\r\n";
    double time = (total_samples - held_samples) * seconds_per_sample;
    for (int k = 0; k < held_samples; ++k, time += seconds_per_sample) {
        if (k > 0)
            text += "\r\n";
        text += platform::format_fixed(time, 8);
        const int slot = (ring_start + k) % ring_size;
        for (const ProbeLog* log : logs) {
            if (!log)
                continue;
            for (int q = 0; q < quantity_count; ++q) {
                if (!flags[static_cast<std::size_t>(q)])
                    continue;
                const double raw = log->value_at_slot(q, slot);
                if (q == 1 && raw == no_ph) {
                    text += "\t-";
                    continue;
                }
                const double shown = units.to_display_unit(q, raw);
                if (shown > -zero_band && shown < zero_band)
                    text += "\t0.0";
                else
                    text += '\t' + platform::format_fixed(std::clamp(shown, -value_bound, value_bound), 8);
            }
        }
    }
    return text;
}

void ProbeManager::store(platform::ArchiveWriter& out) const
{
    for (const Channel& channel : channels) {
        out.write_object(channel.body);
        out.write_i32(channel.in_use);
    }
}

void ProbeManager::link_probes()
{
    for (Channel& channel : channels)
        if (auto* probe = dynamic_cast<Probe*>(channel.body))
            probe->manager = this;
    probes_linked_ = true;
}

void ProbeManager::load(platform::ArchiveReader& in)
{
    forget_probes();
    probes_linked_ = false;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        Channel& channel = channels[i];
        channel.letter = letters[i];
        // Only a probe steps with the samples.
        Probe* probe = nullptr;
        if (i == 0) {
            if (in.read_object<kernel::RigidBody>())
                in.fail("The default probe channel holds a body");
        } else {
            probe = in.read_object<Probe>();
        }
        channel.body = probe;
        channel.in_use = in.read_i32();
        // A probe's channel is locked while it holds it, and only then, and
        // it is the channel of the probe's own colour.
        if (channel.in_use != 0 && channel.in_use != 1)
            in.fail("Bad use of a probe channel");
        if (i > 0 && ((probe != nullptr) != (channel.in_use == 1) || (probe && probe->colour != channel.letter)))
            in.fail("A probe channel disagrees with its probe");
        channel.log.reset();
    }
    channels[0].log = std::make_unique<ProbeLog>('B', readouts);
    total_samples = 0;
    held_samples = 0;
    ring_start = 0;
    restart = 1;
    refresh_graph(true, true, true);
}

}  // namespace apparatus
