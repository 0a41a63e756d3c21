#pragma once
// The kernel's part of the laboratory: what the laboratory definition builds
// that the chemistry cannot name (the laboratory's bounds, the prototype
// bodies, the background's clamps and fume cupboard, the bench position, the
// toolbox statements kept for the user interface), and the kernel's slots of
// the laboratory's construction and teardown (chemistry/database/laboratory_hooks.h).
//
// The laboratory owns this object as its `definition`; the kernel's
// laboratory-definition hook creates it just before it reads the file, so a
// laboratory built without the kernel's hooks has none.

#include <memory>
#include <optional>
#include <vector>

#include "chemistry/database/laboratory.h"
#include "chemistry/database/laboratory_hooks.h"
#include "kernel/bodies/body_array.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/lab/fume_cupboard_definition.h"
#include "kernel/lab/kept_statements.h"
#include "kernel/lab/toolbox_readers.h"
#include "kernel/image/pattern.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/polycurve.h"

namespace kernel {

class RigidBody;

class LabDefinition : public chemistry::LaboratoryPart {
public:
    static constexpr int initial_prototype_capacity = 4;

    // (0, 0, width − 1, height − 1) once `SFile` is read.
    BoundingBox bounds;
    // Every prototype, in the order read; owns them.
    std::unique_ptr<BodyArray> prototypes = std::make_unique<BodyArray>(initial_prototype_capacity);
    // The last prototype read of each of these types (owned by `prototypes`).
    RigidBody* bench_proto = nullptr;
    RigidBody* condenser_proto = nullptr;
    RigidBody* condenserpipes_proto = nullptr;
    RigidBody* innerpipe_proto = nullptr;
    RigidBody* plunger_proto = nullptr;
    // Where each new scene places its bench.
    Point2D bench_position;

    std::unique_ptr<FumeCupboardDefinition> fume_cupboard;
    std::unique_ptr<PolyCurve> left_clamp_outline;
    std::unique_ptr<PolyCurve> right_clamp_outline;
    // Owned by the named-object registry.
    const Pattern* left_clamp_pattern = nullptr;
    const Pattern* right_clamp_pattern = nullptr;
    // Palette indices nearest to the named colours.
    std::uint8_t left_clamp_colour = 0;
    std::uint8_t right_clamp_colour = 0;
    Point2D left_clamp_offset;
    Point2D right_clamp_offset;

    // The toolbox blocks in file order: read by the user interface's readers
    // when it registered them, else kept as written.
    ToolboxBlocks toolbox_groups;
    ToolboxBlocks toolbox_page_blocks;
    std::vector<KeptBlock> reagent_groups;
    std::vector<KeptBlock> toolbox_pages;

    // The background's objects (teardown: before the laboratory's mixtures).
    void free_background();
};

// The kernel part of the laboratory; ends the program when the laboratory has
// none (it was built without the kernel's hooks, or not at all).
LabDefinition& lab_definition(chemistry::Laboratory& laboratory);
LabDefinition& lab_definition();

// The kernel's start-up and teardown slots filled in: the explosion colour,
// the bodies' shared pictures, the laboratory definition; the background, the
// shared pictures, the explosion shape and the prototypes. The user interface
// adds its own slots to this value before it builds the laboratory.
chemistry::LaboratoryHooks kernel_laboratory_hooks();

// The one laboratory: built from the "min.kmf" and "chems.kmf" resources with
// the hooks when there is none yet (the first document to be created or
// opened), found as it is by every later one. The program deletes it at exit.
chemistry::Laboratory& ensure_laboratory(const chemistry::LaboratoryHooks& hooks);

}  // namespace kernel
