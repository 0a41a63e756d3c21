#pragma once
// Reads a few lines of chemical-database text with the statements the species
// and indicator tests need (DCol, SSpec, DSpec, NIndicator), in logging mode
// inside a temporary working folder, and frees everything afterwards.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "chemistry/species/indicator.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/species/species.h"
#include "platform/text.h"
#include "temp_working_folder.h"

class DatabaseTest : public testing::Test {
protected:
    ~DatabaseTest() override
    {
        chemistry::free_species();
        chemistry::free_named_objects();
        chemistry::indicators.clear();
    }

    // Reads the statements up to "End" (added at the end); returns the lines of
    // errors.txt written meanwhile.
    std::vector<std::string> load(const std::string& text)
    {
        using chemistry::DataFile;
        DataFile in(chemistry::DataSource::in_memory("chems.kmf", text + "End\n"), DataFile::Mode::logging);
        for (;;) {
            std::string keyword = in.read_identifier();
            if (platform::iequals(keyword, "End"))
                break;
            if (platform::iequals(keyword, "SSpec") || platform::iequals(keyword, "DSpec")) {
                chemistry::Species::read(in, platform::iequals(keyword, "SSpec"));
            } else if (platform::iequals(keyword, "NIndicator")) {
                chemistry::indicators.add(chemistry::Indicator::read(in));
            } else if (platform::iequals(keyword, "DCol")) {
                std::string name = in.read_constant_copy();
                std::uint32_t r = in.read_byte();
                std::uint32_t g = in.read_byte();
                std::uint32_t b = in.read_byte();
                in.define_named_object(name, chemistry::NamedKind::colour, chemistry::colour_value(r | g << 8 | b << 16));
            } else {
                ADD_FAILURE() << "test database has " << keyword;
            }
        }
        return TempWorkingFolder::error_log();
    }

    TempWorkingFolder folder_;
};
