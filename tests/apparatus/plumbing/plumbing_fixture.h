#pragma once
// The laboratory with a prototype block of the test's own read as the
// laboratory definition reads one.

#include <memory>
#include <string>

#include "apparatus_fixture.h"
#include "chemistry/database/data_file.h"

namespace apparatus::test {

// A one-part body 60 × 100 pixels, before the class's own statements.
inline const std::string plain_body = "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 60 0 60 0\n=Pnl 60 100 60 100\n"
                                      "=Pnl 0 100 0 100\n=Pat NULL\n=Col black\n=Mass 10\n=Autoclamp 0\n"
                                      "=Clamps 0 0 0 0\n=Cog 30 50\n=Slider 0\n";

template <class T>
std::unique_ptr<T> read_prototype(const std::string& block)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("prototype", block + "EFile\n"),
                           chemistry::DataFile::Mode::strict);
    return std::make_unique<T>(in);
}

}  // namespace apparatus::test
