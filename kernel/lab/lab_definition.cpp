#include "kernel/lab/lab_definition.h"

#include "kernel/bodies/explosion.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/label_font.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace kernel {

namespace {

LabDefinition* definition_of(chemistry::Laboratory& laboratory)
{
    return dynamic_cast<LabDefinition*>(laboratory.definition.get());
}

void read_definition(chemistry::Laboratory& laboratory)
{
    laboratory.definition = std::make_unique<LabDefinition>();
    laboratory.read_lab_file(*laboratory.lab_reader);
    // Every scene made from now on gets its bench from this definition.
    const LabDefinition& definition = *definition_of(laboratory);
    laboratory_bench = {definition.bench_proto, definition.bench_position};
}

void free_background(chemistry::Laboratory& laboratory)
{
    if (LabDefinition* definition = definition_of(laboratory))
        definition->free_background();
}

void free_prototypes(chemistry::Laboratory& laboratory)
{
    if (LabDefinition* definition = definition_of(laboratory)) {
        if (laboratory_bench.prototype && laboratory_bench.prototype == definition->bench_proto)
            laboratory_bench = {};
        definition->bench_proto = definition->condenser_proto = definition->condenserpipes_proto = nullptr;
        definition->innerpipe_proto = definition->plunger_proto = nullptr;
        definition->prototypes.reset();
    }
}

}  // namespace

void LabDefinition::free_background()
{
    fume_cupboard.reset();
    left_clamp_outline.reset();
    right_clamp_outline.reset();
}

LabDefinition& lab_definition(chemistry::Laboratory& laboratory)
{
    LabDefinition* definition = definition_of(laboratory);
    if (!definition)
        fatal_error("The laboratory has no laboratory definition");
    return *definition;
}

LabDefinition& lab_definition()
{
    if (!chemistry::the_laboratory)
        fatal_error("The laboratory has no laboratory definition");
    return lab_definition(*chemistry::the_laboratory);
}

chemistry::LaboratoryHooks kernel_laboratory_hooks()
{
    using chemistry::StartUp;
    using chemistry::TearDown;
    chemistry::LaboratoryHooks hooks;
    hooks.on(StartUp::label_font, [](chemistry::Laboratory&) { init_label_font(); });
    hooks.on(StartUp::explosion_colours, [](chemistry::Laboratory&) { Explosion::init_colours(); });
    hooks.on(StartUp::body_shared_bitmaps, [](chemistry::Laboratory&) { RigidBody::load_shared_bitmaps(); });
    hooks.on(StartUp::laboratory_definition, read_definition);
    hooks.on(TearDown::background, free_background);
    hooks.on(TearDown::label_font_face, [](chemistry::Laboratory&) { release_label_font_face(); });
    hooks.on(TearDown::body_shared_bitmaps, [](chemistry::Laboratory&) { RigidBody::free_shared_bitmaps(); });
    hooks.on(TearDown::explosion_shape, [](chemistry::Laboratory&) { Explosion::free_shape(); });
    hooks.on(TearDown::prototypes, free_prototypes);
    return hooks;
}

chemistry::Laboratory& ensure_laboratory(const chemistry::LaboratoryHooks& hooks)
{
    using chemistry::DataSource;
    if (!chemistry::the_laboratory)
        new chemistry::Laboratory(DataSource::resource("min.kmf"), DataSource::resource("chems.kmf"), hooks);
    return *chemistry::the_laboratory;
}

}  // namespace kernel
