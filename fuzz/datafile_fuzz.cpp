// Feeds arbitrary text to the chemical database's top level, as the laboratory
// reads it, and checks that no input does more than end in an orderly fatal
// error: no crash, no read out of bounds, no leak, no endless loop.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "chemistry/database/laboratory.h"
#include "platform/messages.h"

namespace {

std::filesystem::path working_folder;

void remove_working_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(working_folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader writes errors.txt into the working folder; keep it out of the
    // caller's folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    working_folder = pattern;
    std::filesystem::current_path(working_folder);
    std::atexit(remove_working_folder);
    platform::set_message_handler([](platform::MessageKind kind, const std::string& message) {
        if (kind == platform::MessageKind::Fatal)
            throw platform::FatalError(message);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        chemistry::Laboratory laboratory(
            "min.kmf", chemistry::DataSource::in_memory("chems.kmf", std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const platform::FatalError&) {
    }
    return 0;
}
