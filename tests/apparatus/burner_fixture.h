#pragma once
// A burner standing on the bench of qvlab's scene, stepped by hand.

#include "apparatus/heating/bunsen.h"
#include "apparatus/overlays/flame.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/species/species.h"
#include "kernel/scheduler/scheduler.h"

namespace apparatus::test {

class BurnerLab : public ApparatusLab {
protected:
    BurnerLab()
    {
        burner = dynamic_cast<Bunsen*>(session->place("bunsen", 400, 120, 0));
        EXPECT_NE(burner, nullptr);
        // Its first step, queued as it was placed.
        session->tick(50);
    }

    // One step at that slider value, 100 ms of simulated time after the
    // last as its own steps come, and the heat it queued performed.
    void step(double slider)
    {
        kernel::Scheduler& clock = session->scheduler();
        clock.time += Bunsen::step_ms;
        burner->slider_value = slider;
        burner->process();
        while (!clock.current().empty())
            clock.pop_action()->perform();
    }

    // Grams of the gas (formula, without phase) in the room air.
    double room_gas(const std::string& formula) const
    {
        double grams = 0.0;
        for (const chemistry::StuffComponent& entry : session->scene().room_air()->entries)
            if (entry.species->formula == formula && entry.species->phase == chemistry::Phase::gas)
                grams += entry.mass;
        return grams;
    }

    Bunsen* burner = nullptr;
};

}  // namespace apparatus::test
