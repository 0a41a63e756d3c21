#pragma once
// The application on an in-memory profile and the null sound output, with
// the user's answers given by the test: the save prompt's answer, the file a
// save or an open dialog picks, and every message box recorded. Each test runs
// in a temporary folder of its own.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/named_objects.h"
#include "chemistry/temp_working_folder.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/constants.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/audio.h"
#include "platform/crc32.h"
#include "platform/profile.h"
#include "ui/app/ezo_app.h"
#include "ui/app/prompts.h"
#include "ui/document/ezo_doc.h"

namespace test_support {

// The laboratory's prototype of that name.
inline const kernel::RigidBody& prototype(const char* name)
{
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    EXPECT_TRUE(entry && entry->kind == chemistry::NamedKind::prototype) << name;
    return *static_cast<const kernel::RigidBody*>(entry->value.get());
}

// A clone of the prototype placed in the document's scene at (x, y); it falls
// from there when the scene ticks.
inline kernel::RigidBody& place(ui::CEzoDoc& document, const char* name, int x, int y)
{
    std::unique_ptr<kernel::RigidBody> body = prototype(name).clone(document.scene());
    body->flags |= kernel::body_placed;
    body->set_position(x, y, kernel::Angle(0));
    kernel::RigidBody& placed = *body;
    document.scene()->bodies().add(body.release());
    return placed;
}

inline void tick(ui::CEzoDoc& document, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        document.scheduler()->tick(50);
}

class AppFixture : public testing::Test {
protected:
    AppFixture()
    {
        platform::set_profile(&profile);
        platform::set_audio_backend(&audio);
        ui::Prompts& p = ui::prompts();
        p.ask_save = [this](const std::string& title) {
            asked.push_back(title);
            return answer;
        };
        p.show_message = [this](const std::string& text) { messages.push_back(text); };
        p.choose_save_path = [this](const std::string&) { return save_path; };
        p.choose_open_path = [this] { return open_path; };
    }
    ~AppFixture() override
    {
        app.reset();
        ui::reset_prompts();
        ui::sound_on = 1;
        platform::set_audio_backend(nullptr);
        platform::set_profile(nullptr);
    }

    ui::CEzoDoc& document() const { return *ui::current_document; }
    std::filesystem::path file(const std::string& name) const { return folder.path() / name; }

    static std::vector<std::byte> read_bytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::byte> bytes(chars.size());
        for (std::size_t i = 0; i < chars.size(); ++i)
            bytes[i] = static_cast<std::byte>(chars[i]);
        return bytes;
    }
    static void write_bytes(const std::filesystem::path& path, const std::vector<std::byte>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The trailer made to match the bytes before it again, after a test
    // changed them on purpose.
    static std::vector<std::byte> with_crc(std::vector<std::byte> bytes)
    {
        bytes.resize(bytes.size() - 4);
        const std::uint32_t crc = platform::crc32(bytes);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::byte>((crc >> shift) & 0xFFu));
        return bytes;
    }
    static void put_i32(std::vector<std::byte>& bytes, std::size_t offset, std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<std::size_t>(i)] =
                static_cast<std::byte>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFFu);
    }
    static std::int32_t get_i32(const std::vector<std::byte>& bytes, std::size_t offset)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
        return static_cast<std::int32_t>(value);
    }

    // Where the fields of a document's body lie in its file.
    static constexpr std::size_t flags_offset = 12;
    static constexpr std::size_t body_offset = 20;
    static constexpr std::size_t toolbox_page_offset = body_offset + 40;
    static constexpr std::size_t scheduler_offset = toolbox_page_offset + 4 + 60;

    TempWorkingFolder folder;
    platform::MemoryProfile profile;
    platform::NullAudio audio;
    ui::SaveAnswer answer = ui::SaveAnswer::cancel;
    std::string save_path;
    std::string open_path;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    std::unique_ptr<ui::CEzoApp> app = std::make_unique<ui::CEzoApp>();
};

}  // namespace test_support
