/*
 * Sets out a document's bench without a user. The constructor opens a new document, take() has a
 * toolbox button create a body and moves it into place, fill(), set_gas() and note() alter what
 * stands there, and save() writes the document out. The toolbox_ member answers for the toolbox
 * window and carries the chosen amount and concentration to the button. Failures found here are
 * thrown as std::runtime_error.
 */
#include "tools/make-quickstart/prepared_bench.h"

#include <memory>
#include <stdexcept>

#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/legend.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "ui/app/ezo_app.h"
#include "ui/document/ezo_doc.h"
#include "ui/toolbox/reagent_group.h"

namespace quickstart {

namespace {

// Where a button builds its body before it is stood in its place: high above
// the bench's right end, clear of everything, so that the toolbox sets it
// down rather than lifting it with the pointer.
constexpr int clear_x = 1200;
constexpr int clear_y = 900;

}  // namespace

void PreparedBench::Toolbox::show_message(std::string_view text)
{
    // A refusal becomes an exception, so that a lesson is not saved with a body left out
    // unnoticed.
    throw std::runtime_error("the toolbox refused: " + std::string(text));
}

// The comma expression opens the document first and reads ui::current_document only then, so that
// the reference binds to the new one.
PreparedBench::PreparedBench(ui::CEzoApp& app) : document_((app.OnFileNew(), *ui::current_document))
{
    if (!document_.scene())
        throw std::runtime_error("the new document has no laboratory");
}

kernel::VariableThings& PreparedBench::scene() const { return *document_.scene(); }

kernel::RigidBody& PreparedBench::take(std::string_view bubble, int x, int y, double concentration,
                                       std::optional<double> amount, int angle)
{
    // The first button with that bubble wins, in the order of the groups.
    for (const ui::ReagentGroup* group : ui::reagent_groups())
        for (const auto& button : group->give_buttons()) {
            if (button->give_bubble() != bubble)
                continue;
            // The host's answers are set before create_body() is handed the host, and set anew at
            // each call, so nothing carries over from an earlier take().
            toolbox_.concentration = concentration;
            toolbox_.amount = amount;
            toolbox_.mass = !group->amount_is_volume();
            kernel::RigidBody* body = button->create_body(scene(), clear_x, clear_y, toolbox_);
            if (!body)
                throw std::runtime_error("the button \"" + std::string(bubble) + "\" built nothing");
            body->set_position(x, y, kernel::Angle(angle));
            scene().clear_current_body();
            return *body;
        }
    throw std::runtime_error("no toolbox button \"" + std::string(bubble) + "\"");
}

void PreparedBench::fill(kernel::RigidBody& vessel, const std::string& mixture_block)
{
    // The block is read as a data file from memory: an End line is added to close it, its leading
    // identifier is skipped, and the rest makes the mixture.
    chemistry::DataFile in(chemistry::DataSource::in_memory("lesson", mixture_block + "\nEnd\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    const chemistry::Stuff stuff(in, 0.0);
    auto* held = dynamic_cast<apparatus::Vessel*>(&vessel);
    if (!held)
        throw std::runtime_error(vessel.name + " holds nothing");
    held->add_stuff(stuff.volume, stuff, 0);
}

void PreparedBench::clamp(kernel::RigidBody& body) { body.clamp(kernel::silent_clamp); }

void PreparedBench::set_gas(kernel::RigidBody& burner, double percent)
{
    burner.slider_value = percent;
    burner.request_redraw();
}

void PreparedBench::note(int x, int y, std::string_view text)
{
    auto legend = std::make_unique<kernel::Legend>(x, y, text, &scene());
    // The damaged area grows by union, so that damage noted earlier is kept.
    scene().damaged_area = kernel::bb_union(scene().damaged_area, legend->give_bb());
    scene().add_background(std::move(legend));
    scene().full_redraw = 1;
}

void PreparedBench::save(const std::filesystem::path& path)
{
    document_.scheduler()->tick(50);
    if (!document_.OnSaveDocument(path))
        throw std::runtime_error("could not write " + path.string());
}

}  // namespace quickstart
