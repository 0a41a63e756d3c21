#pragma once
// Stands in for the platform's "path of the program's own module": the folder
// the executable lives in, against which sounds and example documents are found.

#include <filesystem>

namespace platform {

std::filesystem::path program_folder();

// Writes the bytes to a temporary file beside the target and renames it over the
// target, so a failed save never leaves a half-written document. Returns false
// (and leaves any old file untouched) when it cannot.
bool write_file_atomically(const std::filesystem::path& target, const void* data, std::size_t size);

}  // namespace platform
