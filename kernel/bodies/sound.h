#pragma once
// The laboratory's sounds: a fixed table of effects and the per-scene player.
// One-shots play at once; continuous sounds are requested every tick by their
// owners (a burner, a stream, a boiling liquid) and the highest-priority request
// loops until no owner renews it. Only one sound plays at a time.

#include <memory>
#include <string>
#include <vector>

namespace kernel {

class SoundEffect {
public:
    SoundEffect(std::string path, int priority, int hold);

    // "undefined" marks a silent sound: playing it does nothing.
    bool is_silent() const { return path == "undefined"; }

    std::string path;  // relative to the program, "sounds\\flames.wav"
    int priority;      // a continuous sound of higher priority goes first
    int hold;          // ticks a continuous request lives after its last renewal
};

extern const SoundEffect snd_flames;
extern const SoundEffect snd_clamp;
extern const SoundEffect snd_unclamp;
extern const SoundEffect snd_drip;
extern const SoundEffect snd_suck;
extern const SoundEffect snd_slurp;
extern const SoundEffect snd_switch_a;
extern const SoundEffect snd_switch_b;
extern const SoundEffect snd_stream;
extern const SoundEffect snd_glug;
extern const SoundEffect snd_none_a;
extern const SoundEffect snd_chink;
extern const SoundEffect snd_chinkq;
extern const SoundEffect snd_glwood;
extern const SoundEffect snd_glwoodq;
extern const SoundEffect snd_boil;
extern const SoundEffect snd_fizz;
extern const SoundEffect snd_plop;
extern const SoundEffect snd_hiss;
extern const SoundEffect snd_none_b;
extern const SoundEffect snd_gurgle;
extern const SoundEffect snd_bubble;
extern const SoundEffect snd_tinybang;
extern const SoundEffect snd_midbang;
extern const SoundEffect snd_bigbang;
extern const SoundEffect snd_shortfiz;
extern const SoundEffect snd_shortstr;

// The user's sound setting (profile "Sound", "On"); outlives documents.
extern int sound_enabled;

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void play(const SoundEffect& sound);
    // Owners repeat the request every tick while its cause lasts.
    void play_continuous(const SoundEffect& sound, const void* owner);
    void tick();
    void enable(int on);
    void reset();
    void stop();
    void clear();
    void apply_sound_option();

    const SoundEffect* current_sound() const { return current; }
    bool is_looping() const { return looping != 0; }
    bool is_enabled() const { return enabled != 0; }
    // The queued requests' sounds and countdowns, head first (for tests and the
    // status of the player).
    struct RequestView {
        const SoundEffect* sound;
        const void* owner;
        int countdown;
    };
    std::vector<RequestView> requests() const;

private:
    struct SoundRequest {
        const SoundEffect* sound;
        const void* owner;
        std::unique_ptr<SoundRequest> next;
        int active;
        int countdown;
    };

    bool start_loop(const SoundEffect& sound);
    void insert(std::unique_ptr<SoundRequest> request);
    std::unique_ptr<SoundRequest> unlink(SoundRequest* request);

    const SoundEffect* current = nullptr;
    int enabled = 1;
    int looping = 0;
    std::unique_ptr<SoundRequest> queue;
};

}  // namespace kernel
