#pragma once
// The headless scene of qvlab: a scene of the laboratory definition with its
// bench and its document's Scheduler, on hooks that answer for a document
// without a view, and a sound output that keeps what was asked of it.
//
// A body is named by its id, its slot in the scene's body array: it keeps it
// while it lives, through a save and a load too.

#include <filesystem>
#include <functional>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apparatus/measuring/probe_manager.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/connections/stubs.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"
#include "tools/qvlab/sound_log.h"

namespace chemistry {
class Stuff;
}

namespace qvlab {

class JsonLine;

class SceneSession {
public:
    // Needs the laboratory built with the kernel's hooks (kernel::ensure_laboratory).
    SceneSession();
    ~SceneSession();
    SceneSession(const SceneSession&) = delete;
    SceneSession& operator=(const SceneSession&) = delete;

    // The laboratory's prototype of that name, or null.
    static const kernel::RigidBody* prototype(std::string_view name);
    // A clone of the prototype of that name, placed with its template origin
    // at (x, y) turned by angle (sixteenths of a degree); it falls from there.
    // Null when the laboratory has no such prototype.
    kernel::RigidBody* place(std::string_view name, int x, int y, int angle);
    kernel::RigidBody& place(const kernel::RigidBody& prototype, int x, int y, int angle);
    // The toolbox's steps for a rod or a chunk just placed: its species (a
    // solid), and its mass in grams when given (a chunk keeps its
    // prototype's otherwise). The problem, or an empty text.
    static std::string make_solid(kernel::RigidBody& body, std::string_view species, std::optional<double> grams);
    // Why the toolbox would build no body of the prototype now (a probe with
    // no free channel, a second salt bridge), or empty.
    std::string refusal_to_place(const kernel::RigidBody& prototype);
    // The toolbox's steps for a pipette or a burette just placed (the
    // scene's burette, the first step at once; scene_measuring.cpp); false
    // for another body.
    bool start_measuring(kernel::RigidBody& body);
    // One tick of the document's Scheduler with `ms` elapsed clock milliseconds.
    void tick(int ms);

    // The Scheduler with its queued steps, then the scene, as a document holds
    // them.
    void store(platform::ArchiveWriter& out) const;
    // Written beside the target and renamed into place; ArchiveError when it
    // cannot be written.
    void save(const std::filesystem::path& file) const;
    // Read into a fresh scene and Scheduler, which replace the old ones only
    // when the whole read succeeded, as opening a document does. ArchiveError
    // for a file that cannot be read or holds no scene.
    void load(const std::filesystem::path& file);
    void load(std::span<const std::byte> bytes);

    // The live placed body of that id, or null.
    kernel::RigidBody* body(int id) const;
    // Pours the mixture into the body's contents, as much as its volume; an
    // empty vessel takes it whole, bulk solids too. Otherwise empty, or what
    // stopped it: the body holds no contents, or a bulk solid would go into
    // contents already there (it has no volume to pour).
    std::string fill(kernel::RigidBody& body, std::unique_ptr<chemistry::Stuff> stuff);
    // A vessel from the toolbox comes with its gas space of room air, its
    // colour taken; nothing for another body or a vessel that has one.
    void add_gas_space(kernel::RigidBody& body);
    // A gas collector from the toolbox comes filled with tap water and turned
    // over (its gas space first); nothing for another body.
    static void turn_collector_over(kernel::RigidBody& body);
    // Seals the vessel (a stopper without pipes: its gas stays in) or opens
    // it again; false for a body that is no vessel.
    bool seal(kernel::RigidBody& body, bool on);
    // Gives a labelled vessel a label of two lines in the laboratory file's
    // markup, as the toolbox labels its bottles; false for another body.
    bool label(kernel::RigidBody& body, std::string_view upper, std::string_view lower);
    // Heat in joules into the body's contents and glass; false for a body that
    // is no vessel.
    bool heat(kernel::RigidBody& body, double joules);
    // Lays a pipe (or a wire) from one stub to the other as the user lays it
    // with the mouse; the reason when it cannot be laid, empty when it was.
    std::string connect(kernel::StubType type, int from_body, int from_stub, int to_body, int to_stub);
    // The body's slider at that value, as a knob drag ending there leaves it;
    // the reason when the body has no slider or the value lies outside its
    // range, empty when it was set.
    std::string set_slider(kernel::RigidBody& body, double value);
    // Kind 0, 1 or 2, stronger upwards.
    void explode(kernel::RigidBody& body, int kind);

    // The mouse on a body (scene_pointer.cpp), each as the laboratory view's
    // press, drag or click of one tick: the pointer goes to (x, y) and the
    // tick that follows hands the body its pick (carried, or put down there),
    // its drag (the carried body follows as far as the others let it) or its
    // click. The reason when the body cannot take it, empty when it did.
    std::string pick(kernel::RigidBody& body, std::optional<kernel::Point2D> at);
    std::string move(kernel::RigidBody& body, kernel::Point2D to);
    std::string click(kernel::RigidBody& body, std::optional<kernel::Point2D> at);

    // A JSON object a line, without the line breaks: every placed body in the
    // scene's order (the bench first), every mixture the scene holds, and the
    // sounds requested since the last report of them.
    std::vector<std::string> body_reports() const;
    void solid_fields(JsonLine& line, const kernel::RigidBody& body) const;
    // A spigot's vessel, a tap's flow, a neck vessel's capacity and seal.
    void plumbing_fields(JsonLine& line, const kernel::RigidBody& body) const;
    // Deletes the body with what it carries, as the Delete command does.
    void remove(kernel::RigidBody& body);
    // A gas cylinder filled with the gas as the toolbox's gas button fills
    // it; the problem, or an empty text.
    static std::string make_cylinder(kernel::RigidBody& body, std::string_view gas);
    void equipment_fields(JsonLine& line, const kernel::RigidBody& body) const;
    // A thermometer's column, a pipette's state, a burette's tap_setting and
    // level.
    static void measuring_fields(JsonLine& line, const kernel::RigidBody& body);
    // A line for each probe channel held, red, blue, purple, green: its
    // probe, the samples held and the latest sample as its log reads it back.
    std::vector<std::string> probe_reports() const;
    std::vector<std::string> mixture_reports() const;
    std::vector<std::string> sound_reports();
    // The vessel's heat and contents as one JSON object; empty for a body that
    // is no vessel.
    std::string contents_report(const kernel::RigidBody& body) const;
    // The room air: its volume and species, each gas also in cm³ at the room
    // temperature.
    std::string air_report() const;

    // The body's id; −1 for none.
    int id_of(const kernel::RigidBody* body) const;

    // Where the scene last put the pointer, laboratory coordinates.
    kernel::Point2D pointer() const { return world_->hooks.pointer; }
    kernel::VariableThings& scene() { return world_->scene; }
    kernel::Scheduler& scheduler() { return *world_->scheduler; }
    apparatus::ProbeManager& probe_manager() { return world_->probe_manager; }

private:
    struct Hooks : kernel::NullUiHooks {
        kernel::VariableThings* scene() override { return the_scene; }
        kernel::SceneBodies* scene_bodies() override { return the_scene; }
        kernel::Scheduler* scheduler() override { return the_scheduler; }
        void sample_probes() override { probe_manager->sample_tick(); }
        void log_reading(char, const kernel::ProbeReading& reading) override;
        std::unique_ptr<kernel::FGPolyCurveHost> make_polycurve_overlay(kernel::VariableThings& scene,
                                                                        const kernel::PolyCurve& outline,
                                                                        std::uint8_t outline_colour,
                                                                        std::uint8_t fill_colour, int depth) override;
        // The laboratory view's half of carrying and turning a body, without
        // a view (scene_pointer.cpp): a body put down is let go at once, as
        // if its selection frame had gone too.
        kernel::Point2D cursor_position() const override { return pointer; }
        void start_drag(int x, int y, int button, int, int, int, int) override;
        void grab_body(int button, int, int, int x, int y) override;
        void drop_body(int, int) override;
        void end_drag(bool cancel) override;
        void cancel_mouse_mode() override;
        void hold(int button, kernel::Point2D at);
        void let_go(bool clamp_any_mode);
        void move_pointer_to(kernel::Point2D p) override { pointer = p; }
        // The bar shows nothing until the next line is drawn.
        void clear_info_bar() override;
        kernel::VariableThings* the_scene = nullptr;
        kernel::Scheduler* the_scheduler = nullptr;
        kernel::Point2D pointer;
        apparatus::ProbeManager* probe_manager = nullptr;
    };
    // The pointer at `at`, then one tick that performs `step` on the body.
    void pointer_tick(kernel::Point2D at, std::function<void()> step);
    // A document's share of the scene: its hooks, its Scheduler, its scene.
    struct World {
        // A scene read from a document brings its own bench.
        explicit World(bool with_bench);
        ~World();
        World(const World&) = delete;
        World& operator=(const World&) = delete;
        void adopt(std::unique_ptr<kernel::Scheduler> loaded);

        Hooks hooks;
        // It outlives the scene's probes, which give their channels back.
        apparatus::ProbeManager probe_manager;
        std::unique_ptr<kernel::Scheduler> scheduler;
        kernel::VariableThings scene;
    };

    static void read_into(World& world, platform::ArchiveReader& in);

    SoundLog sounds_;
    std::unique_ptr<World> world_;
};

}  // namespace qvlab
