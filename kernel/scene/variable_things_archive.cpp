// The scene in a document: its drawing objects, bodies, contacts and mixtures.

#include <algorithm>
#include <unordered_set>

#include "chemistry/mixture/stuff.h"
#include "kernel/connections/connection.h"
#include "kernel/constants.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/connections/stubs.h"
#include "kernel/lab/fume_cupboard.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

namespace {

// The scene being read, for the duration of one load.
class LoadingSceneScope {
public:
    explicit LoadingSceneScope(VariableThings* scene) : previous(loading_scene) { loading_scene = scene; }
    ~LoadingSceneScope() { loading_scene = previous; }
    LoadingSceneScope(const LoadingSceneScope&) = delete;
    LoadingSceneScope& operator=(const LoadingSceneScope&) = delete;

private:
    BodyScene* previous;
};

// The foreground objects of a read that failed: deleted one at a time, since
// deleting one may take others with it (each leaves the list when it goes).
class IncomingForegrounds {
public:
    explicit IncomingForegrounds(std::vector<ForegroundObject*>& list) : list(list) {}
    ~IncomingForegrounds()
    {
        while (!list.empty()) {
            ForegroundObject* last = list.back();
            delete last;
            if (!list.empty() && list.back() == last)
                list.pop_back();
        }
    }
    IncomingForegrounds(const IncomingForegrounds&) = delete;
    IncomingForegrounds& operator=(const IncomingForegrounds&) = delete;

private:
    std::vector<ForegroundObject*>& list;
};

// Each body's resting and attachment relations must be the mirror of the
// other body's, between bodies of the scene, each named once: the motion
// undoes them pairwise, and a one-sided one ends the program there.
std::unordered_set<const RigidBody*> bodies_in(std::initializer_list<const BodyArray*> arrays)
{
    std::unordered_set<const RigidBody*> bodies;
    for (const BodyArray* array : arrays)
        for (int i = 0; array && i < array->count(); ++i)
            if (const RigidBody* body = array->get(i))
                bodies.insert(body);
    return bodies;
}

void check_relations(const platform::ArchiveReader& in, const BodyArray& lifted, const BodyArray& placed)
{
    const std::unordered_set<const RigidBody*> scene_bodies = bodies_in({&lifted, &placed});
    const auto named_once = [&](const RigidBodyList& list, const RigidBody* owner) {
        std::unordered_set<const RigidBody*> seen;
        for (const RigidBody* other : list.items)
            if (other == owner || !scene_bodies.contains(other) || !seen.insert(other).second)
                return false;
        return true;
    };
    for (const RigidBody* body : scene_bodies) {
        if (!named_once(body->supports, body) || !named_once(body->carried, body) ||
            !named_once(body->attached, body))
            in.fail("A body's relations name a body outside the scene, itself or one twice");
        for (const RigidBody* support : body->supports.items)
            if (!support->carried.contains(body))
                in.fail("A body rests on one that does not carry it");
        for (const RigidBody* load : body->carried.items)
            if (!load->supports.contains(body))
                in.fail("A body carries one that does not rest on it");
        for (const RigidBody* child : body->attached.items)
            if (child->parent != body)
                in.fail("A body holds an attached body that has another parent");
        if (body->parent && (!scene_bodies.contains(body->parent) || !body->parent->attached.contains(body)))
            in.fail("A body's parent does not hold it");
    }
}

// Every stub of a body belongs to that body, and every end of the scene's
// connections lies in a stub of one of the bodies (read or still held): the
// scene is stored through those links, and a stray one would end the program
// there.
void check_stubs(const platform::ArchiveReader& in, const VariableThings& scene,
                 std::initializer_list<const BodyArray*> arrays)
{
    std::unordered_set<const Stub*> scene_stubs;
    for (const RigidBody* body : bodies_in(arrays)) {
        const auto* own = dynamic_cast<const Stubs*>(body->stubs.get());
        for (int s = 0; own && s < own->count; ++s) {
            const Stub& stub = own->stubs[static_cast<std::size_t>(s)];
            if (stub.owner != body)
                in.fail("A body's stub belongs to another body");
            scene_stubs.insert(&stub);
        }
    }
    for (const Connection* connection : Connection::of_scene(scene))
        for (const ConnectionEnd& end : connection->ends)
            if (end.stub && !scene_stubs.contains(end.stub))
                in.fail("A connection ends in a stub of no body of the scene");
}

// A count of object references; each takes at least its four-byte tag.
constexpr std::size_t reference_bytes = 4;

// The passes in which the bodies take their transforms again after a read;
// an attached body follows a parent that may come later in the array.
constexpr int relink_passes = 3;

// A scene has one bench; a second would leave the scene's bench pointer naming
// one of two bodies that both stay in its arrays.
void check_single_bench(platform::ArchiveReader& in, std::initializer_list<const BodyArray*> arrays)
{
    int benches = 0;
    for (const BodyArray* array : arrays)
        for (int i = 0; i < array->count(); ++i)
            if (const RigidBody* body = array->get(i); body && (body->flags & body_bench))
                ++benches;
    if (benches > 1)
        in.fail("A document holds a second bench");
}

}  // namespace

void VariableThings::store(platform::ArchiveWriter& out) const
{
    out.write_i32(width);
    out.write_i32(height);
    std::vector<const BackgroundObject*> stored;
    for (const auto& object : background_list)
        if (!object->is_transient())
            stored.push_back(object.get());
    out.write_count(stored.size());
    for (const BackgroundObject* object : stored)
        out.write_object(object);
    std::vector<const ForegroundObject*> shown;
    for (const ForegroundObject* object : foreground_list)
        if (object->stored_with_scene())
            shown.push_back(object);
    out.write_count(shown.size());
    for (const ForegroundObject* object : shown)
        out.write_object(object);
    write_body_array(out, *lifted_bodies);
    write_body_array(out, *placed);
    contact_list.store(out);
    out.write_i32(stuff_count());
    for (const chemistry::Stuff* stuff : stuffs)
        out.write_object(stuff);
}

void VariableThings::load(platform::ArchiveReader& in)
{
    const LoadingSceneScope scope(this);
    in.read_i32();
    in.read_i32();

    std::vector<std::unique_ptr<BackgroundObject>> backgrounds(in.read_count(reference_bytes));
    // The laboratory's fume cupboard belongs to its definition and is drawn
    // into every scene; a document never holds one.
    for (auto& object : backgrounds) {
        if (!(object = in.take_object<BackgroundObject>()))
            in.fail("empty entry in the background list");
        if (dynamic_cast<const FumeCupboard*>(object.get()))
            in.fail("A document holds a fume cupboard");
    }

    // Declared before the bodies read, so that it runs after they are gone.
    const IncomingForegrounds incoming(incoming_foregrounds);
    const std::size_t foreground_count = in.read_count(reference_bytes);
    for (std::size_t i = 0; i < foreground_count; ++i) {
        ForegroundObject* object = in.take_object<ForegroundObject>().release();
        if (!object)
            in.fail("empty entry in the foreground list");
        object->registered = true;
        incoming_foregrounds.push_back(object);
    }

    auto lifted = std::make_unique<BodyArray>(first_body_capacity);
    read_body_array(in, *lifted);
    auto placed_read = std::make_unique<BodyArray>(first_body_capacity);
    read_body_array(in, *placed_read);
    check_relations(in, *lifted, *placed_read);
    check_single_bench(in, {lifted.get(), placed_read.get()});
    // The connections of the bodies the scene has now go with them when the
    // read succeeds.
    check_stubs(in, *this, {lifted.get(), placed_read.get(), lifted_bodies.get(), placed.get()});
    ContactList contacts_read;
    contacts_read.load(in);
    for (int i = 0; i < contacts_read.size(); ++i) {
        const Contact& contact = contacts_read.at(i);
        for (const int index : {contact.first.body, contact.second.body})
            if (index < 0 || index >= placed_read->count() || !placed_read->get(index))
                in.fail("A contact names no placed body");
    }

    const std::int32_t count = in.read_i32();
    if (count < 0 || static_cast<std::size_t>(count) > in.remaining() / reference_bytes)
        in.fail("Bad count of the mixture array");
    std::vector<chemistry::Stuff*> mixtures;
    mixtures.reserve(static_cast<std::size_t>(count));
    // A mixture its contents took knows its owner; the scene keeps the others
    // so that none is left to the reader, which would free it.
    std::vector<std::unique_ptr<chemistry::Stuff>> unowned;
    for (std::int32_t i = 0; i < count; ++i) {
        chemistry::Stuff* stuff = in.read_object<chemistry::Stuff>();
        if (!stuff)
            in.fail("empty entry in the mixture array");
        if (!stuff->owner)
            unowned.push_back(in.take(stuff));
        mixtures.push_back(stuff);
    }

    // All read: the scene takes it, and the bodies it had go.
    for (auto& object : backgrounds)
        add_background(std::move(object));
    foreground_list.insert(foreground_list.end(), incoming_foregrounds.begin(), incoming_foregrounds.end());
    incoming_foregrounds.clear();
    delete_bodies();
    lifted_bodies = std::move(lifted);
    placed = std::move(placed_read);
    contact_list = std::move(contacts_read);
    BodyIterator benches = iterate(body_bench, 0);
    bench = benches.next();
    stuffs = std::move(mixtures);
    held_stuffs = std::move(unowned);
    relink();
}

void VariableThings::relink()
{
    for (int pass = 0; pass < relink_passes; ++pass) {
        BodyIterator all = iterate(0, 0);
        while (RigidBody* body = all.next())
            body->set_transform(body->transform);
    }
    if (screen)
        for (ForegroundObject* object : foreground_list)
            object->show(*screen);
    if (bench)
        bench->schedule_process_now();
    if (sound_player)
        sound_player->reset();
}

}  // namespace kernel
