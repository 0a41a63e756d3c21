#include "kernel/bodies/sound.h"

#include <gtest/gtest.h>

#include "platform/audio.h"

namespace {

using namespace kernel;
using Call = platform::NullAudio::Call;

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_audio_backend(&audio);
        sound_enabled = 1;
        audio.clear_requests();
    }
    void TearDown() override
    {
        sound_enabled = 1;
        platform::set_audio_backend(nullptr);
    }

    // The file name of the last request that actually started.
    std::string last_started() const
    {
        for (auto it = audio.requests().rbegin(); it != audio.requests().rend(); ++it)
            if (it->started && it->call != Call::Stop)
                return it->path.substr(it->path.rfind('/') + 1);
        return "";
    }

    platform::NullAudio audio;
    SoundPlayer player;
    int stream_owner = 0;
    int boil_owner = 0;
};

TEST_F(SoundPlayerTest, HigherPriorityLoopsAndTheNextTakesOverWhenItExpires)
{
    player.play_continuous(snd_stream, &stream_owner);
    player.play_continuous(snd_boil, &boil_owner);
    EXPECT_EQ(player.current_sound(), &snd_boil);
    EXPECT_EQ(last_started(), "boil.wav");
    // The stream is renewed every tick, the boil no longer: it lives hold + 1 ticks.
    int ticks = 0;
    while (player.current_sound() == &snd_boil && ticks < 20) {
        player.play_continuous(snd_stream, &stream_owner);
        player.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);  // removed on the sixth tick, replaced on the seventh
    EXPECT_EQ(player.current_sound(), &snd_stream);
    EXPECT_TRUE(player.is_looping());
}

TEST_F(SoundPlayerTest, AnOwnerCannotDropToALowerPriorityWhileItsRequestLives)
{
    player.play_continuous(snd_boil, &boil_owner);
    player.play_continuous(snd_fizz, &boil_owner);
    ASSERT_EQ(player.requests().size(), 1u);
    EXPECT_EQ(player.requests()[0].sound, &snd_boil);

    SoundPlayer other;
    other.play_continuous(snd_fizz, &boil_owner);
    other.play_continuous(snd_boil, &boil_owner);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].sound, &snd_boil);
}

TEST_F(SoundPlayerTest, RenewingOnlyResetsTheCountdown)
{
    player.play_continuous(snd_boil, &boil_owner);
    player.tick();
    player.tick();
    EXPECT_EQ(player.requests()[0].countdown, 3);
    std::size_t calls = audio.requests().size();
    player.play_continuous(snd_boil, &boil_owner);
    EXPECT_EQ(player.requests()[0].countdown, 5);
    EXPECT_EQ(audio.requests().size(), calls);
}

TEST_F(SoundPlayerTest, OneShotCutsTheLoopWhichRestartsOnlyAfterItEnds)
{
    player.play_continuous(snd_boil, &boil_owner);
    player.play(snd_chink);
    EXPECT_FALSE(player.is_looping());
    EXPECT_EQ(player.current_sound(), &snd_chink);
    player.play_continuous(snd_boil, &boil_owner);
    player.tick();
    EXPECT_EQ(player.current_sound(), &snd_chink);  // no-stop refused while the chink plays
    EXPECT_TRUE(audio.requests().back().no_stop);
    audio.finish();
    player.tick();
    EXPECT_EQ(player.current_sound(), &snd_boil);
    EXPECT_TRUE(player.is_looping());
}

TEST_F(SoundPlayerTest, AOneShotDoesNotRestartItselfButAnotherCutsIt)
{
    player.play(snd_chink);
    player.play(snd_chink);
    ASSERT_EQ(audio.requests().size(), 2u);
    EXPECT_TRUE(audio.requests()[1].no_stop);
    EXPECT_FALSE(audio.requests()[1].started);
    player.play(snd_chinkq);
    EXPECT_TRUE(audio.requests()[2].started);
    EXPECT_FALSE(audio.requests()[2].no_stop);
}

TEST_F(SoundPlayerTest, SoundOffQueuesWithoutCountingAndResumesTheLoop)
{
    sound_enabled = 0;
    player.play(snd_chink);
    player.play_continuous(snd_boil, &boil_owner);
    for (int i = 0; i < 10; ++i)
        player.tick();
    EXPECT_EQ(last_started(), "");
    ASSERT_EQ(player.requests().size(), 1u);
    EXPECT_EQ(player.requests()[0].countdown, 5);
    sound_enabled = 1;
    player.apply_sound_option();
    EXPECT_EQ(player.current_sound(), &snd_boil);
}

TEST_F(SoundPlayerTest, AtMostFourRequestsExpirePerTick)
{
    int owners[5];
    for (int& o : owners)
        player.play_continuous(snd_hiss, &o);
    player.tick();
    EXPECT_EQ(player.requests().size(), 5u);
    player.tick();
    EXPECT_EQ(player.requests().size(), 1u);
    player.tick();
    EXPECT_TRUE(player.requests().empty());
}

TEST_F(SoundPlayerTest, SilentSoundsPlayNothingAndDropARequest)
{
    player.play(snd_none_a);
    EXPECT_TRUE(audio.requests().empty());
    player.play_continuous(snd_hiss, &stream_owner);
    player.play_continuous(SoundEffect("undefined", 30, 0), &stream_owner);
    EXPECT_TRUE(player.requests().empty());
}

}  // namespace
