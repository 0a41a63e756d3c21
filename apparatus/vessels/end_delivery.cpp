/*
 * Passes material let out at a point to whatever is there. A vessel's liquid takes anything, and
 * its gas space takes only gas. Gas in the open joins the room air unless the fume cupboard draws
 * it off, and everything else falls from the point as a jet.
 */
#include "apparatus/vessels/end_delivery.h"

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/streams/stream.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/atmosphere.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

namespace {

// Gives the jet's throat a rate of 1.5 · 144 · √12, about 748, whatever amount is delivered.
constexpr double jet_head = 12.0;

bool holds(const kernel::BoundingBox& box, kernel::Point2D p)
{
    return p.x >= box.min_x && p.x <= box.max_x && p.y >= box.min_y && p.y <= box.max_y;
}

// Gas let out inside the fume cupboard's vent box is drawn away.
bool vented_away(kernel::Point2D point)
{
    if (!chemistry::the_laboratory)
        return false;
    const kernel::FumeCupboardDefinition* cupboard = kernel::lab_definition().fume_cupboard.get();
    return cupboard && holds(cupboard->vent_box, point);
}

}  // namespace

Contents* contents_at_point(const kernel::VariableThings& lab, kernel::Point2D point)
{
    kernel::BodyIterator walk = lab.iterate(kernel::body_placed | kernel::body_container, 0);
    while (kernel::RigidBody* body = walk.next()) {
        // The bounds are checked before the exact outline, and the first vessel that holds the
        // point settles the answer, even when the result is null.
        auto* vessel = dynamic_cast<Vessel*>(body);
        if (!vessel || !holds(vessel->bounds, point) || !vessel->contains_point(point))
            continue;
        Incomp* liquid = vessel->incomp_contents();
        Gas* gas = vessel->give_gas_space();
        if (!liquid)
            return gas;
        if (gas && point.y > liquid->contents_box.max_y)
            return gas;
        return liquid;
    }
    return nullptr;
}

void deliver_at_point(kernel::VariableThings& lab, kernel::Point2D point, const chemistry::Stuff& stuff,
                      double amount)
{
    const bool gas = stuff.kind == chemistry::MixtureKind::gas;
    Contents* contents = contents_at_point(lab, point);
    auto* liquid = dynamic_cast<Incomp*>(contents);
    // Liquid or solid let out in a vessel's gas space fails this test and the next, so it falls as
    // a stream from there.
    if (contents && (liquid || gas)) {
        contents->add(amount, stuff);
        contents->redraw();
        if (liquid && gas)
            liquid->set_bubbling(point);
        return;
    }
    if (!contents && gas) {
        if (!vented_away(point))
            if (chemistry::Atmosphere* air = lab.room_air())
                air->add(stuff, amount);
        return;
    }
    const Throat throat({point.x - 1, point.y}, {point.x + 1, point.y}, jet_head, 0);
    // The stream's transfer deletes it.
    new Stream(throat, -1, -1, -1, 0, stuff, amount, 1, "Jet", lab, 0);
}

}  // namespace apparatus
