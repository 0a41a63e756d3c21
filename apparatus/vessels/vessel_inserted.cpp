// Bodies reaching into the vessel through its opening (electrode rods, lumps)
// and chunks lying in it. While listed, each is a part of the vessel's
// thermal body, and a lump or chunk is linked to the gas mixture (its exposed
// surface) and supplies the liquid with its species.

#include <algorithm>

#include "apparatus/cells/vessel_cell.h"
#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/held_body.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/stubs.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

namespace {

// Where a body without stubs is tested: this far inside its box's lower left.
constexpr int stubless_probe_inset = 5;
// A chunk is in once this far above its bottom lies inside the vessel.
constexpr int chunk_probe_height = 6;

template <class Body, std::size_t N>
int index_in(const std::array<Body*, N>& list, int count, const Body* body)
{
    const auto end = list.begin() + count;
    const auto found = std::find(list.begin(), end, body);
    return found == end ? -1 : static_cast<int>(found - list.begin());
}

template <class Body, std::size_t N>
void remove_at(std::array<Body*, N>& list, std::int32_t& count, int index)
{
    std::copy(list.begin() + index + 1, list.begin() + count, list.begin() + index);
    list[static_cast<std::size_t>(--count)] = nullptr;
}

// The body's lowest stub point (the first of the lowest), or a point just
// inside its box.
kernel::Point2D insertion_probe(kernel::RigidBody& body)
{
    const int stubs = body.give_stub_count();
    if (stubs == 0)
        return {body.bounds.min_x + stubless_probe_inset, body.bounds.min_y + stubless_probe_inset};
    kernel::Point2D lowest = body.give_stub(0).position;
    for (int i = 1; i < stubs; ++i)
        if (const kernel::Point2D p = body.give_stub(i).position; p.y < lowest.y)
            lowest = p;
    return lowest;
}

chemistry::Stuff* mixture_of(const Contents* contents)
{
    return contents ? contents->give_stuff() : nullptr;
}

}  // namespace

chemistry::LumpHost* lump_host_of(const kernel::RigidBody& body)
{
    const auto* held = dynamic_cast<const HeldBody*>(&body);
    return held ? held->lump_host() : nullptr;
}

void follow_held_mass(Vessel* holder, double grams, double specific_heat, double temperature)
{
    if (holder)
        holder->join_heat(grams * specific_heat * temperature, grams * specific_heat);
}

void Vessel::check_inserted_body(kernel::RigidBody& body)
{
    if (bounds.overlaps(body.bounds) && contains_point(insertion_probe(body))) {
        insert_body(body);
        return;
    }
    if (index_in(inserted_bodies, inserted_count, &body) >= 0)
        release_body(body);
}

void Vessel::check_inserted_bodies()
{
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    kernel::BodyIterator walk = lab->iterate(kernel::body_placed | kernel::body_insertable, 0);
    while (kernel::RigidBody* body = walk.next())
        if (body != this)
            check_inserted_body(*body);
}

// A listed body stays listed once; an eleventh is not entered.
void Vessel::insert_body(kernel::RigidBody& body)
{
    if (index_in(inserted_bodies, inserted_count, &body) >= 0 || inserted_count >= most_inserted_entered)
        return;
    inserted_bodies[static_cast<std::size_t>(inserted_count++)] = &body;
    const double capacity_of_body = heat_capacity_of(body);
    join_heat(body.temperature * capacity_of_body, capacity_of_body);
    if (auto* held = dynamic_cast<HeldBody*>(&body))
        held->held_by(*this);
    if (chemistry::Stuff* gas_mixture = mixture_of(gas_space()))
        if (auto* lump = lump_host_of(body))
            gas_mixture->link_lump(lump, false);
    note_contents_changed();
}

void Vessel::release_body(kernel::RigidBody& body)
{
    auto* lump = lump_host_of(body);
    if (chemistry::Stuff* gas_mixture = mixture_of(gas_space()); gas_mixture && lump)
        gas_mixture->link_lump(lump, true);
    const int index = index_in(inserted_bodies, inserted_count, &body);
    if (index < 0)
        return;
    const double capacity_of_body = heat_capacity_of(body);
    join_heat(-body.temperature * capacity_of_body, -capacity_of_body);
    remove_at(inserted_bodies, inserted_count, index);
    if (chemistry::Stuff* liquid = mixture_of(incomp.get()); liquid && lump)
        liquid->unlink_body(lump);
    if (auto* held = dynamic_cast<HeldBody*>(&body))
        held->left_vessel();
    note_contents_changed();
}

void Vessel::check_chunk(kernel::ChunkBody& chunk)
{
    const kernel::Point2D probe{(chunk.bounds.min_x + chunk.bounds.max_x) / 2,
                                chunk.bounds.min_y + chunk_probe_height};
    if (bounds.overlaps(chunk.bounds) && contains_point(probe)) {
        if (auto* held = dynamic_cast<HeldBody*>(&chunk))
            held->held_by(*this);
        add_chunk(chunk);
        return;
    }
    if (index_in(chunks, chunk_count, &chunk) >= 0)
        remove_chunk(chunk);
}

void Vessel::check_chunks()
{
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    kernel::BodyIterator walk = lab->iterate(kernel::body_placed, 0);
    while (kernel::RigidBody* body = walk.next())
        if (auto* chunk = body->is_chunk() ? dynamic_cast<kernel::ChunkBody*>(body) : nullptr)
            check_chunk(*chunk);
}

// A listed chunk stays listed once; an eleventh is not entered.
void Vessel::add_chunk(kernel::ChunkBody& chunk)
{
    if (index_in(chunks, chunk_count, &chunk) >= 0 || chunk_count >= most_inserted_entered)
        return;
    chunks[static_cast<std::size_t>(chunk_count++)] = &chunk;
    const double capacity_of_chunk = heat_capacity_of(chunk);
    join_heat(chunk.temperature * capacity_of_chunk, capacity_of_chunk);
    if (chemistry::Stuff* gas_mixture = mixture_of(gas_space()))
        if (auto* host = dynamic_cast<chemistry::ChunkHost*>(&chunk))
            gas_mixture->link_chunk(host, false);
}

void Vessel::remove_chunk(kernel::ChunkBody& chunk)
{
    auto* host = dynamic_cast<chemistry::ChunkHost*>(&chunk);
    if (chemistry::Stuff* gas_mixture = mixture_of(gas_space()); gas_mixture && host)
        gas_mixture->link_chunk(host, true);
    const int index = index_in(chunks, chunk_count, &chunk);
    if (index < 0)
        return;
    const double capacity_of_chunk = heat_capacity_of(chunk);
    join_heat(-chunk.temperature * capacity_of_chunk, -capacity_of_chunk);
    remove_at(chunks, chunk_count, index);
    if (chemistry::Stuff* liquid = mixture_of(incomp.get()); liquid && host)
        liquid->unlink_body(host);
    if (auto* held = dynamic_cast<HeldBody*>(&chunk))
        held->left_vessel();
}

void Vessel::tell_held_bodies()
{
    chemistry::Stuff* liquid = mixture_of(incomp.get());
    chemistry::Stuff* gas_mixture = mixture_of(gas_space());
    for (int i = 0; i < inserted_count; ++i) {
        kernel::RigidBody* body = inserted_bodies[static_cast<std::size_t>(i)];
        if (auto* held = dynamic_cast<HeldBody*>(body); held && incomp)
            held->meet_surface(incomp->surface_left, incomp->surface_right, bounds.min_x, bounds.min_y);
        if (chemistry::LumpHost* lump = body ? lump_host_of(*body) : nullptr) {
            if (liquid)
                liquid->link_lump(lump, false);
            if (gas_mixture)
                gas_mixture->link_lump(lump, false);
        }
    }
    for (int i = 0; i < chunk_count; ++i)
        if (auto* host = dynamic_cast<chemistry::ChunkHost*>(chunks[static_cast<std::size_t>(i)])) {
            if (liquid)
                liquid->link_chunk(host, false);
            if (gas_mixture)
                gas_mixture->link_chunk(host, false);
        }
}

int Vessel::give_liquid_top() const
{
    return incomp ? bounds.min_y + incomp->surface_left.y : -1;
}

bool Vessel::is_cell_terminal(const kernel::RigidBody& body) const
{
    return vessel_cell && vessel_cell->uses(body);
}

void Vessel::note_contents_changed() { form_vessel_cell(*this); }

VesselCell& Vessel::make_cell(kernel::RigidBody& first, kernel::RigidBody& second, bool split)
{
    vessel_cell = std::make_unique<VesselCell>(*this, first, second, split);
    return *vessel_cell;
}

std::unique_ptr<VesselCell> Vessel::take_cell(const VesselCell& cell)
{
    return vessel_cell.get() == &cell ? std::move(vessel_cell) : nullptr;
}

chemistry::CellHost* Vessel::cell() const { return vessel_cell.get(); }

}  // namespace apparatus
