// Feeds arbitrary bytes to the archive reader as a document of the test class
// family. Any outcome but a clean read or ArchiveError is a fault.

#include <cstddef>
#include <cstdint>

#include "platform/archive.h"
#include "support/archive_family.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        platform::ArchiveReader in(std::as_bytes(std::span(data, size)));
        auto root = in.take_object<test_support::Shape>();
        while (!in.at_end())
            in.read_object<test_support::Shape>();
    } catch (const platform::ArchiveError&) {
    }
    return 0;
}
