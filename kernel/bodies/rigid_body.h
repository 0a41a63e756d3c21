#pragma once
// The base of every piece of apparatus: a rigid shape of up to five outline
// parts, each filled through a pattern or drawn as a line in its colour,
// placed in the laboratory by a transform and an angle, with a mass, a
// temperature, a flag word (kernel/constants.h), optional connection points,
// an optional slider the user drags, back-scale marks, resting relations and an
// optional parent.
//
// The laboratory definition makes one prototype per apparatus; a scene's bodies
// are clones of prototypes. A body read from a document keeps only its
// per-instance state and takes its shape again from the current prototype of
// the same name, so a changed laboratory definition reshapes old documents.
//
// Heat: heat_capacity = 0.53 J/K per gram of mass; temperature in kelvin.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/bodies/body_hosts.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/connections/connection_points.h"
#include "kernel/constants.h"
#include "kernel/bodies/drop.h"
#include "kernel/image/indexed_image.h"
#include "kernel/image/pattern.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/geometry/transform.h"
#include "platform/archive.h"

namespace chemistry {
class DataFile;
class Stuff;
}

namespace kernel {

class ContainerContents;

class BodyArray;
class ClampDrawing;
class IncompHost;
class RigidBody_Process;
class SFD;
struct Stub;

inline constexpr int max_body_parts = 5;
inline constexpr int max_back_scale_marks = 40;
inline constexpr int max_body_drops = 6;
// Heat capacity per gram of a body, J/(K·g).
inline constexpr double body_specific_heat = 0.53;
// Above this a body is scorched, in kelvin.
inline constexpr double scorching_temperature = 650.0;
// The autoclamp mode that clamps without sound or clamps drawn.
inline constexpr int silent_clamp = 3;
// The colour of parts beyond the part count.
inline constexpr std::uint32_t default_part_colour = 0x808080;

// A scale line on a container, in palette index colour_code − 22.
struct BackScaleMark {
    int colour_code = 0;
    Point2D from;
    Point2D to;
};

// A liquid drop resting on an edge of a part (owned by the body while there).
struct DropRecord {
    int part = -1;
    int edge = -1;
    std::unique_ptr<Drop> drop;
    // 1: at the edge's second point; 0: at the next edge's.
    int at_start = 0;
};

// The 26 heater temperatures (°C) indexed by slider step.
extern const std::array<int, 26> temperature_steps;
// The step of temperature_steps a temperature slider's value selects, held
// within the table (NaN selects the first).
int temperature_step(double slider_value);
// The knob position the last slider drag applied, shared by all bodies; −1 at
// start.
extern int knob_last_position;

// The point of the held body that stays under the pointer, in the body's
// template coordinates; one for the program.
extern Point2D grab_point;

// The shared pictures of sliders and powders, loaded once per run.
extern std::unique_ptr<IndexedImage> button_bitmap;
extern std::unique_ptr<IndexedImage> button_pressed_bitmap;
extern std::unique_ptr<IndexedImage> slider_v_bitmap;
extern std::unique_ptr<IndexedImage> slider_h_bitmap;
extern std::unique_ptr<IndexedImage> slider_vb_bitmap;
extern std::unique_ptr<IndexedImage> slider_hb_bitmap;
extern std::unique_ptr<IndexedImage> grains_bitmap;
extern std::unique_ptr<IndexedImage> fine_grains_bitmap;

class RigidBody : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr std::uint32_t live_marker = 0x0BADC0DE;
    static constexpr std::uint32_t dead_marker = 0x00DECADE;

    // Slider style bits.
    static constexpr int slider_horizontal = 1;
    static constexpr int slider_show_texts = 2;
    static constexpr int slider_show_arrow = 4;
    static constexpr int slider_show_value = 8;

    // Dynamic creation when a document is read: no parts, no slider.
    RigidBody();
    // The statements every prototype begins with; apparatus constructors read
    // their own statements after these from the same strict reader.
    explicit RigidBody(chemistry::DataFile& in);
    // A clone of the prototype for the scene, sharing its picture; it keeps the
    // prototype's bounds until it is placed.
    RigidBody(BodyScene* scene, const RigidBody& prototype);
    ~RigidBody() override;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    void store(platform::ArchiveWriter& out) const override;
    // Needs loading_scene; a prototype missing from the laboratory raises
    // ArchiveError.
    void load(platform::ArchiveReader& in) override;

    // The operations apparatus classes override.
    virtual bool is_pipette() const { return false; }
    virtual bool is_bunsen() const { return false; }
    virtual bool is_spill() const { return false; }
    virtual std::unique_ptr<RigidBody> clone(BodyScene* scene) const;
    // Laboratory points after the transform changed; overriders call this
    // first.
    virtual void update_geometry();
    virtual bool is_chunk() const { return false; }
    // The int a chunk takes from its species, recorded with its painted box.
    virtual int give_chunk_mark() const { return 0; }
    virtual void request_redraw();
    virtual void build_image();
    virtual void free_image();
    virtual void refresh_image() { build_image(); }
    virtual bool collides_with(const RigidBody&) const { return true; }
    virtual bool is_vessel() const { return false; }
    // The body's step run by its queued process action.
    virtual void process() {}
    // Once the whole scene it was read with exists: its first step goes on
    // the next tick (a stored step already queued stays as it is).
    virtual void after_load() { schedule_process_next_tick(); }
    virtual double give_mass() const { return mass; }
    virtual bool touches_others(const RigidBodyList&) const { return false; }
    virtual bool touches_contents(const Rectangle&) const { return false; }
    virtual bool touches_liquid(const Rectangle&) const { return false; }
    virtual bool is_gas_collector() const { return false; }
    // Where a point lies against the contents: 0 outside.
    virtual int test_contents_point(Point2D) { return 0; }
    virtual bool has_contents() const { return false; }
    virtual bool is_burette() const { return false; }
    // A vessel's capacity in cm³ ("=Cap") and the mixture of its liquid
    // contents (null when it holds none).
    virtual double give_capacity() const { return 0.0; }
    virtual const chemistry::Stuff* give_liquid_stuff() const { return nullptr; }
    // A burner's flame overlay, which moves with it; null when unlit.
    virtual ForegroundObject* give_flame() const { return nullptr; }
    // The liquid contents (none but in a vessel).
    virtual IncompHost* give_incomp() const { return nullptr; }
    // What a pipe plugged into the stub leads to: none unless the body
    // carries pipe ends.
    virtual SFD give_pipe_target(const Stub& stub);
    // The body's min y when it stands over the box (the box's centre x
    // strictly between the body's sides, its underside above the box's
    // bottom), else 0: a burner stops its flame there.
    virtual int give_underside_above(const BoundingBox& box) const;
    // The touched mark that a hard impact sets and every chemistry pass
    // clears; answers the value stored.
    int set_touched(int value) { return touched = value; }
    // After a group move or turn: a vessel takes in the insertable bodies and
    // the chunks now inside it; a lump or a chunk offers itself to the vessels.
    virtual void check_inserted_bodies() {}
    virtual void check_chunks() {}
    virtual void offer_to_vessels() {}
    // Another body is leaving the laboratory: a reference to it is forgotten.
    virtual void body_gone(const RigidBody&) {}

    // The name as shown: every "_" a blank, cut before the first "$". Drops
    // of droppers and pipettes are named by it.
    virtual std::string give_display_name() const;

    // "=BottomOpening part edge x y" of the vessels that pour from their
    // bottom, after their outline; a second one, a part or edge beyond the
    // outline or a point outside the bounds ends the program.
    void read_bottom_opening(chemistry::DataFile& in);
    // Once above 650 K the body turns black for good and is redrawn.
    virtual void scorch_if_hot();

    // Rotation by angle about the origin, then translation by (x, y).
    void set_position(int x, int y, Angle angle);
    void set_transform(const Transform2D& t);
    void set_name(std::string_view name) { entry_name = name; }
    Rectangle bounds_rectangle() const { return Rectangle::of(bounds); }
    // Takes the outline, colours, patterns, clamps, openings and slider layout
    // (not its value) from the prototype, and loads the body's picture.
    void copy_shape_from(const RigidBody& prototype);
    // The picture named name + "_bodybmp"; a missing one is no error (the body
    // is drawn from its parts). The probe manages its pictures itself.
    void load_body_bitmap(std::string_view body_name);

    // Moves the parts and marks so that the bounds' minimum corner is at
    // (x, y), to draw the body into an image of its own; shift_back undoes it.
    void shift_to(int x, int y);
    void shift_back(int x, int y);

    void build_mask();
    // Every part's outline in palette index 10, the bounds' minimum corner
    // moved to (x, y): the picture a group frame follows the pointer with.
    void draw_outline(IndexedImage& target, int x, int y);
    // Into and out of the scene's screen image (placed bodies only).
    void paint();
    void erase();
    // Box edges count as inside; precise asks the image, then the outline.
    bool hit_test(int x, int y, bool precise) const;
    bool point_in_parts(int x, int y) const;
    Point2D give_cog() const { return cog; }
    const Transform2D& give_transform() const { return transform; }
    // The second point of that edge of that part, in laboratory coordinates.
    Point2D give_edge_point(int part, int edge) const;
    int give_edge_count(int part) const;
    // Whether the bounds overlap those of a placed body other than this one
    // and its parent: a new body placed there starts as a group drag.
    bool touches_other_body() const;
    void draw_back_scale(IndexedImage& target) const;

    // The slider, drawn into the current image.
    void draw_slider();
    Rectangle give_slider_rect() const;
    void start_slider_drag(Point2D p);
    void drag_slider(Point2D p);
    void end_slider_drag(Point2D p);

    // Motion (the step of the motion pass, the mouse drag, a blast). The
    // rectangles returned are update rectangles: the area to redraw.
    virtual Rectangle move_by(int dx, int dy);
    virtual Rectangle rotate_by(Angle a, Point2D pivot);
    // The step the motion pass moves a falling body down: 20, 40, … 100.
    int advance_fall_speed();
    void leave_supports();
    void update_contacts(RigidBody& other);
    // Moves (or tilts) the body with what rests on it, stopped by others; dx
    // and dy receive the step made, moved 0 when the body stayed put.
    Rectangle try_move(int& dx, int& dy, int& moved, bool no_limit);
    Rectangle rotate_with_contacts(Angle angle, Point2D pivot);
    RigidBody* find_overlapping_body();
    // Shortens a move along direction so that this body stops at the other.
    Distance limit_distance(const RigidBody& other, Angle direction, Distance distance) const;
    // Shortens a turn about the pivot; true when the other body limited it.
    bool limit_turn(const RigidBody& other, Angle& turn, Point2D pivot) const;
    // What rests on the body, itself included: full mass for a body on one
    // support, half for a body on several.
    double give_load() const;
    void drag_ended() {}

    // The body's own step, at most one queued at a time.
    void schedule_process(int delay);
    void schedule_process_now();
    void schedule_process_next_tick();

    // Drops hanging on edges of the parts, at most one per edge. A drop the
    // body cannot hold (a seventh, or a second on one edge) falls at once;
    // the answer says whether the body took it.
    bool add_drop(int part, int edge, std::unique_ptr<Drop> drop, int at_start);
    void delete_drop(int part, int edge);
    Drop* find_drop(int part, int edge) const;
    void release_drops();

    // The mouse slots of the laboratory view, in laboratory coordinates: pick
    // carries the body or puts it down, click starts or ends turning a
    // rotatable body, drag_to follows the pointer with one drag_move or
    // drag_rotate step. The hooks beside pick and click are empty slots.
    virtual void pick(int keys, int x, int y, int unused);
    virtual void mouse_hook(int, int, int) {}
    virtual void click(int keys, int x, int y, int key_state);
    virtual void button_hook(int, int, int) {}
    virtual void drag_to(int keys, int x, int y);
    void drag_move();
    void drag_rotate();

    // Takes the body out of its laboratory and deletes it; nothing is left
    // pointing at it. A body that is no longer live is left alone.
    virtual void remove_from_lab();
    // Vessels and lumps take part in being placed.
    virtual void set_placed(bool on);
    // The body keeps its place relative to the parent, which then moves it
    // along; the two rest on each other so neither falls through the other.
    void attach_to(RigidBody& new_parent);
    // The parent is left unsettled, since what it held may have borne on it.
    void detach();
    // Holds the body in the stand: it settles, and unless the mode is
    // silent_clamp the clamps are drawn with a sound. Once is enough.
    void clamp(int mode);
    // Lets go of a clamped body: its clamps go with a sound.
    void unclamp();
    // The group lifts off to follow the pointer: the obstacle (or null) is what
    // the body ran into, (dx, dy) the step made of the (dx0, dy0) asked for.
    void begin_group_drag(RigidBody* obstacle, const RigidBodyList& group, int dx, int dy, int dx0, int dy0);
    // What the body takes with it: its attached bodies and, transitively, the
    // falling bodies resting on them, except the one under the pointer.
    std::unique_ptr<RigidBodyList> collect_group();

    // The pipe and wire sockets; give_stub needs an index below the count.
    int give_stub_count() const;
    Stub& give_stub(int index);
    // After every move and turn: each business end takes a copy of the liquid
    // it now dips into and remembers those contents.
    void update_business_ends();
    // Delivery at the first business end (a tap's, a funnel's or a tube's
    // outlet): the contents that end reaches into, if any; material
    // delivered there (cm³) goes into those contents, into the room air or
    // falls as a stream; false without a business end.
    ContainerContents* contents_at_end() const;
    void deliver_at_end(const chemistry::Stuff& stuff, double amount);
    bool give_end_contents(Point2D& point, ContainerContents*& contents) const;
    // The pipes and wires on the body's stubs, and on its attached bodies',
    // learn that it came to rest.
    void settle_connections();

    // Resting relations and attachment, each testing membership first.
    void add_carried(RigidBody& body);
    void add_support(RigidBody& body);
    void remove_carried(RigidBody& body);
    void remove_support(RigidBody& body);
    // Whether everything this body rests on is in the group, so that it can go
    // with the group. A body that also stands on something else stays: the
    // flask a stopper is attached to (the two name each other among their
    // supports), a beaker a wire leans against.
    bool rests_only_on(const RigidBodyList& group) const;
    // This body and, depth first, everything attached to it.
    void collect_attached(RigidBodyList& list);
    // Pixel overlap of the other body, moved by (dx, dy), with this body's
    // thickened outline.
    void build_collision_mask();
    bool overlaps_at(const RigidBody& other, int dx, int dy);
    // Adds to the array the bodies outside exclude whose contents this
    // body's bounds reach.
    bool collect_contents_touched(BodyArray& array, const RigidBodyList& exclude) const;

    // Loads the eight shared pictures; a failure ends the program.
    static void load_shared_bitmaps();
    static void free_shared_bitmaps();

    std::uint32_t marker = live_marker;
    std::string name;
    BoundingBox bounds;
    BoundingBox template_bounds;
    Point2D anchor;
    BoundingBox saved_bounds;
    BoundingBox clamp_box;
    int autoclamp = 0;
    int bottom_opening_part = -1;
    int bottom_opening_edge = -1;
    Point2D bottom_opening_point;
    Point2D bottom_opening_template;
    Point2D cog;
    Point2D cog_template;
    int part_count = 0;
    std::array<std::unique_ptr<PolyCurve>, max_body_parts> parts;
    std::array<std::uint32_t, max_body_parts> part_colours{default_part_colour, default_part_colour,
                                                           default_part_colour, default_part_colour,
                                                           default_part_colour};
    std::array<std::string, max_body_parts> pattern_names;
    // When not −1, the outline of patterned parts instead of their colour.
    std::int32_t outline_colour = -1;
    // Shared between a prototype and its clones; drawn instead of the parts.
    std::shared_ptr<const IndexedImage> picture;
    // The picture of its scale that the toolbox gives a body it brings in,
    // when the laboratory has one; not archived.
    std::unique_ptr<IndexedImage> scale_picture;
    std::unique_ptr<IndexedImage> image;
    std::unique_ptr<IndexedImage> drawing_mask;
    // Owned by the named-object registry.
    std::array<const Pattern*, max_body_parts> patterns{};
    std::string entry_name;
    Transform2D transform;
    std::uint32_t flags = body_initial;
    Angle angle;
    int reserved_a = 0;
    int reserved_b = 0;
    int tilt_flipped = 0;
    int scorched = 0;
    int reserved_c = 1;
    int touched = 0;
    double mass = 0.0;
    double temperature;
    double heat_capacity = 0.0;
    double heat = 0.0;
    RigidBodyList carried;
    RigidBodyList supports;
    RigidBodyList attached;
    RigidBody* parent = nullptr;
    Transform2D relative_transform;
    double fall_speed = 0.0;
    std::array<DropRecord, max_body_drops> drops{};
    int drop_count = 0;
    std::unique_ptr<ConnectionPoints> stubs;
    std::unique_ptr<ConnectionPoints> bus_ends;
    // 0: no slider; else the part that frames it (and is not painted).
    int slider_part = 0;
    int slider_style = 0;
    std::string slider_text_low;
    std::string slider_text_high;
    double slider_min = 0.0;
    double slider_max = 0.0;
    double slider_value = 0.0;
    // Holds exactly one floating conversion (checked when read).
    std::string slider_format;
    int knob_grabbed = 0;
    // From the bounds' minimum corner.
    Point2D knob_offset;
    Point2D knob_grab;
    int lines_part = 0;
    std::array<BackScaleMark, max_back_scale_marks> back_scale{};
    std::array<BackScaleMark, max_back_scale_marks> back_scale_template{};
    int back_scale_count = 0;
    BodyScene* scene = nullptr;
    RigidBody_Process* pending_process = nullptr;
    ClampDrawing* clamp_drawing = nullptr;
    std::unique_ptr<IndexedImage> collision_mask;

private:
    // A document's drop records: read before the shape, checked against it.
    void load_drops(platform::ArchiveReader& in);
    void check_drops(const platform::ArchiveReader& in) const;
    // The grab point from a laboratory point: the body's placement undone,
    // turned back about the origin and moved by the centre of gravity.
    void take_grab_point(Point2D p);
    void read_part(chemistry::DataFile& in, int i);
    void read_slider(chemistry::DataFile& in);
    void recompute_anchor();
    // Parts painted or masked: all but the slider's place.
    int drawn_part_count() const { return slider_part > 0 ? part_count - 1 : part_count; }
    // The knob's step 0 … 20 along the track for the current value.
    int knob_step() const;
    void draw_horizontal_slider(int x, int y);
    void draw_vertical_slider(int x, int y);
    void draw_caption(int x, int y, std::string_view text);
};

// The turn a tilting group makes of the turn t it may make: beyond 96 slowed
// by 32, beyond 32 halved towards 32, small turns kept.
int damp_tilt(int t);
// t, unless it ends the body (at body_angle) within 20 sixteenths of a degree
// of upright: then the turn that ends it exactly upright.
int snap_upright(Angle body_angle, int t);

// True when the format holds exactly one floating conversion (f, e or g, in
// either case) and no other, so a slider value can be printed through it.
bool is_slider_format(std::string_view format);
// The slider's value in the format; the heater's temperature display for a
// vertical slider: the step's temperature in the document's unit, the last
// character K or F outside Celsius.
std::string format_slider_value(std::string_view format, double value);
std::string format_temperature_display(std::string_view format, double slider_value, int temperature_unit);

}  // namespace kernel
