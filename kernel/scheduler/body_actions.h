#pragma once
// The actions that work on one body or its contents: the bubbles of a liquid,
// the heat of a burner or heater, and a body's own per-tick process.

#include "kernel/scheduler/action.h"
#include "kernel/geometry/bounding_box.h"

namespace kernel {

class IncompHost;

// One step of the bubbles of a liquid; the step queues the next while any
// bubble lives.
class Liquid_Bubbling : public Action {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int live_value = 830220;
    static constexpr int dead_value = -1;

    Liquid_Bubbling() = default;
    explicit Liquid_Bubbling(IncompHost* incomp) : incomp(incomp) {}
    ~Liquid_Bubbling() override;
    Liquid_Bubbling(const Liquid_Bubbling&) = delete;
    Liquid_Bubbling& operator=(const Liquid_Bubbling&) = delete;

    void perform() override;
    bool is_urgent() const override { return false; }
    // The vessel holding the liquid.
    bool refers_to(const RigidBody& body) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    IncompHost* incomp = nullptr;
    int alive = live_value;
};

// The heat a flame or a hot plate gives, in one tick, to the vessels over its
// area. It only heats, never cools, and heats a liquid above its next change
// of state at a fifth of the rate.
class Heated_Area : public Action {
    QV_DECLARE_PERSISTENT()
public:
    // The share of the temperature difference that one tick closes.
    static constexpr double approach_rate = 1.0 / 4500.0;
    static constexpr double above_change_factor = 0.2;

    Heated_Area() = default;
    Heated_Area(const BoundingBox& area, double coefficient, double area_temperature)
        : area(area), coefficient(coefficient), area_temperature(area_temperature)
    {
    }

    void perform() override;
    bool is_urgent() const override { return false; }
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    BoundingBox area;
    // J per pixel² of overlap per kelvin of difference.
    double coefficient = 0.0;
    // K.
    double area_temperature = 0.0;
};

// A body's own step. The body holds at most one pending process; performing
// or destroying the action clears it, so the body can ask again.
class RigidBody_Process : public Action {
    QV_DECLARE_PERSISTENT()
public:
    RigidBody_Process() = default;
    explicit RigidBody_Process(RigidBody* body) : body(body) {}
    ~RigidBody_Process() override;
    RigidBody_Process(const RigidBody_Process&) = delete;
    RigidBody_Process& operator=(const RigidBody_Process&) = delete;

    void perform() override;
    bool is_urgent() const override { return false; }
    bool refers_to(const RigidBody& other) const override { return &other == body; }
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    RigidBody* body = nullptr;
};

}  // namespace kernel
