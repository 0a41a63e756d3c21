#pragma once
// The compact form in which documents store coordinates: most laboratory
// coordinates fit 15 bits and take two bytes.

#include <cstdint>

#include "platform/archive.h"

namespace kernel {

// v in −16384 … 16383 as the 16-bit value 2v (always even); anything else as
// the 16-bit value 1 followed by v in 32 bits.
void write_coordinate(platform::ArchiveWriter& out, std::int32_t v);
std::int32_t read_coordinate(platform::ArchiveReader& in);

// A double that must be finite and lie within [low, high]; anything else is a
// damaged document, raised with the message given.
double read_double_within(platform::ArchiveReader& in, double low, double high, const char* message);

}  // namespace kernel
