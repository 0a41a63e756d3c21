#include "kernel/bodies/sound.h"

#include "platform/audio.h"

namespace kernel {

const SoundEffect snd_flames("sounds\\flames.wav", 10, 2);
const SoundEffect snd_clamp("sounds\\openclmp.wav", 0, 2);
const SoundEffect snd_unclamp("sounds\\openclmp.wav", 0, 2);
const SoundEffect snd_drip("sounds\\drip.wav", 0, 2);
const SoundEffect snd_suck("sounds\\suck.wav", 0, 2);
const SoundEffect snd_slurp("sounds\\slurp.wav", 0, 2);
const SoundEffect snd_switch_a("sounds\\switch.wav", 0, 2);
const SoundEffect snd_switch_b("sounds\\switch.wav", 0, 2);
const SoundEffect snd_stream("sounds\\stream.wav", 40, 2);
const SoundEffect snd_glug("sounds\\glug.wav", 70, 2);
const SoundEffect snd_none_a("undefined", 0, 0);
const SoundEffect snd_chink("sounds\\chink.wav", 0, 2);
const SoundEffect snd_chinkq("sounds\\chinkq.wav", 0, 2);
const SoundEffect snd_glwood("sounds\\glwood.wav", 0, 2);
const SoundEffect snd_glwoodq("sounds\\glwoodq.wav", 0, 2);
const SoundEffect snd_boil("sounds\\boil.wav", 60, 5);
const SoundEffect snd_fizz("sounds\\fizz.wav", 50, 5);
const SoundEffect snd_plop("sounds\\plop.wav", 200, 2);
const SoundEffect snd_hiss("sounds\\hiss.wav", 20, 1);
const SoundEffect snd_none_b("undefined", 0, 0);
const SoundEffect snd_gurgle("sounds\\gurgle.wav", 75, 3);
const SoundEffect snd_bubble("sounds\\bubble.wav", 37, 2);
const SoundEffect snd_tinybang("sounds\\tinybang.wav", 0, 2);
const SoundEffect snd_midbang("sounds\\midbang.wav", 0, 2);
const SoundEffect snd_bigbang("sounds\\bigbang.wav", 0, 2);
const SoundEffect snd_shortfiz("sounds\\shortfiz.wav", 0, 2);
const SoundEffect snd_shortstr("sounds\\shortstr.wav", 0, 2);

int sound_enabled = 1;

namespace {

// At most this many expired requests are dropped per tick, so many sources
// stopping together cost little in any one tick.
constexpr int max_expiries_per_tick = 4;

}  // namespace

SoundEffect::SoundEffect(std::string path, int priority, int hold)
    : path(std::move(path)), priority(priority), hold(hold)
{
}

SoundPlayer::SoundPlayer()
{
    reset();
}

// Unlink iteratively: a long chain of unique_ptrs would otherwise recurse.
SoundPlayer::~SoundPlayer()
{
    while (queue)
        queue = std::move(queue->next);
}

void SoundPlayer::play(const SoundEffect& sound)
{
    if (sound.is_silent() || !sound_enabled || !enabled)
        return;
    // A sound does not restart itself while it still plays; any other one-shot
    // cuts off whatever plays.
    platform::audio().play_once(platform::sound_file_path(sound.path), &sound == current);
    looping = 0;
    current = &sound;
}

bool SoundPlayer::start_loop(const SoundEffect& sound)
{
    // A loop replaces a loop at once but waits for a one-shot to finish.
    if (!platform::audio().play_looping(platform::sound_file_path(sound.path), looping != 1))
        return false;
    looping = 1;
    current = &sound;
    return true;
}

void SoundPlayer::insert(std::unique_ptr<SoundRequest> request)
{
    std::unique_ptr<SoundRequest>* link = &queue;
    while (*link && (*link)->sound->priority > request->sound->priority)
        link = &(*link)->next;
    request->next = std::move(*link);
    *link = std::move(request);
}

std::unique_ptr<SoundPlayer::SoundRequest> SoundPlayer::unlink(SoundRequest* request)
{
    std::unique_ptr<SoundRequest>* link = &queue;
    while (*link && link->get() != request)
        link = &(*link)->next;
    if (!*link)
        return nullptr;
    std::unique_ptr<SoundRequest> taken = std::move(*link);
    *link = std::move(taken->next);
    return taken;
}

void SoundPlayer::play_continuous(const SoundEffect& sound, const void* owner)
{
    for (SoundRequest* r = queue.get(); r; r = r->next.get()) {
        if (r->owner != owner)
            continue;
        if (r->sound == &sound) {
            r->countdown = sound.hold;
            return;
        }
        if (sound.priority < r->sound->priority)
            return;
        unlink(r);
        break;
    }
    // An owner drops its request by asking for a silent sound of at least the
    // priority of its current one.
    if (sound.is_silent())
        return;
    auto request = std::make_unique<SoundRequest>();
    request->sound = &sound;
    request->owner = owner;
    request->active = 1;
    request->countdown = sound.hold;
    SoundRequest* added = request.get();
    insert(std::move(request));
    if (sound_enabled && enabled && queue.get() == added)
        start_loop(sound);
}

void SoundPlayer::tick()
{
    if (sound_enabled && enabled && queue) {
        if (queue->sound != current)
            start_loop(*queue->sound);
        SoundRequest* expired[max_expiries_per_tick];
        int count = 0;
        for (SoundRequest* r = queue.get(); r; r = r->next.get()) {
            if (!r->active)
                continue;
            int c = r->countdown--;
            if (c <= 0 && count < max_expiries_per_tick)
                expired[count++] = r;
        }
        for (int i = 0; i < count; ++i)
            unlink(expired[i]);
        return;
    }
    if (looping == 1 && current) {
        stop();
        current = nullptr;
    }
}

void SoundPlayer::enable(int on)
{
    if (on) {
        reset();
        enabled = 1;
        tick();
    } else {
        enabled = 0;
        stop();
    }
}

void SoundPlayer::reset()
{
    stop();
    looping = 0;
    current = nullptr;
}

void SoundPlayer::stop()
{
    platform::audio().stop();
}

void SoundPlayer::clear()
{
    stop();
    while (queue)
        queue = std::move(queue->next);
}

void SoundPlayer::apply_sound_option()
{
    if (sound_enabled)
        tick();
    else
        stop();
}

std::vector<SoundPlayer::RequestView> SoundPlayer::requests() const
{
    std::vector<RequestView> out;
    for (const SoundRequest* r = queue.get(); r; r = r->next.get())
        out.push_back({r->sound, r->owner, r->countdown});
    return out;
}

}  // namespace kernel
