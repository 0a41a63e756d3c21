#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <fstream>

#include <gtest/gtest.h>

namespace {

TEST(Clock, ManualClockDrivesTheProgramClock)
{
    platform::ManualClock manual(1000);
    platform::set_clock(&manual);
    EXPECT_EQ(platform::millisecond_clock(), 1000);
    manual.advance(50);
    EXPECT_EQ(platform::millisecond_clock(), 1050);
    platform::set_clock(nullptr);
    auto a = platform::millisecond_clock();
    EXPECT_GE(platform::millisecond_clock(), a);
}

TEST(Audio, NoStopFailsWhileASoundPlays)
{
    platform::NullAudio null;
    platform::set_audio_backend(&null);
    auto& audio = platform::audio();
    EXPECT_TRUE(audio.play_once("chink.wav", false));
    EXPECT_FALSE(audio.play_looping("boil.wav", true));
    EXPECT_TRUE(audio.play_looping("stream.wav", false));
    null.finish();
    EXPECT_TRUE(audio.play_looping("boil.wav", true));
    audio.stop();
    EXPECT_FALSE(null.playing());
    ASSERT_EQ(null.requests().size(), 5u);
    EXPECT_FALSE(null.requests()[1].started);
    EXPECT_EQ(null.requests()[4].call, platform::NullAudio::Call::Stop);
    platform::set_audio_backend(nullptr);
}

TEST(Audio, SoundNamesResolveUnderTheProgramFolder)
{
    auto path = platform::sound_file_path("sounds\\flames.wav");
    EXPECT_EQ(path, (platform::program_folder() / "sounds" / "flames.wav").string());
}

TEST(Paths, AtomicWriteReplacesTheTargetOnlyOnSuccess)
{
    auto dir = std::filesystem::temp_directory_path() / "quorvel_paths_test";
    std::filesystem::create_directories(dir);
    auto target = dir / "doc.qvs";
    ASSERT_TRUE(platform::write_file_atomically(target, "first", 5));
    ASSERT_TRUE(platform::write_file_atomically(target, "second", 6));
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "second");
    EXPECT_FALSE(std::filesystem::exists(dir / "doc.qvs.saving"));
    EXPECT_FALSE(platform::write_file_atomically(dir / "missing" / "doc.qvs", "x", 1));
    std::filesystem::remove_all(dir);
}

}  // namespace
