#pragma once
// qvlab scripts run in the test process, and the figures read back out of
// their JSON report lines.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/qvlab/lab_session.h"

// Every report line of a script that must run to its end.
inline std::vector<std::string> report_lines(const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(qvlab::run_script(in, out, err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

inline std::string last_report(const std::string& script)
{
    std::vector<std::string> lines = report_lines(script);
    return lines.empty() ? std::string() : lines.back();
}

// 100 cm³ of a solution in the data form, stood for 3 s in a beaker.
inline std::string beaker_of(const std::string& solutes, int ticks = 60)
{
    return "vessel heat_capacity=100 hcl=0\nadd\nSChem\n=Spec H2O[l] 100\n" + solutes + "EChem\nrun ticks=" +
           std::to_string(ticks) + " ms=50\nreport\n";
}

inline double number_after(const std::string& line, const std::string& key, std::size_t from = 0)
{
    auto at = line.find(key, from);
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " missing from " << line;
        return 0.0;
    }
    return std::stod(line.substr(at + key.size()));
}

inline double field(const std::string& line, const std::string& key)
{
    return number_after(line, "\"" + key + "\":");
}

inline double moles_of(const std::string& line, const std::string& species)
{
    return number_after(line, "\"" + species + "\":{\"mol\":");
}

inline double concentration_of(const std::string& line, const std::string& species)
{
    auto at = line.find("\"" + species + "\":{");
    if (at == std::string::npos) {
        ADD_FAILURE() << species << " missing from " << line;
        return 0.0;
    }
    return number_after(line, "\"mol_per_L\":", at);
}

// The pH that the hydrogen-ion concentration stands for; the pH a mixture shows
// follows it smoothed.
inline double ph_of_hydrogen_ions(const std::string& line)
{
    return -std::log10(concentration_of(line, "H+[aq]"));
}

struct Rgb {
    int red, green, blue;
};

inline Rgb colour_of(const std::string& line, const std::string& key = "colour")
{
    std::string opening = "\"" + key + "\":[";
    auto at = line.find(opening);
    EXPECT_NE(at, std::string::npos) << line;
    if (at == std::string::npos)
        return {};
    std::istringstream in(line.substr(at + opening.size()));
    Rgb c{};
    char comma;
    in >> c.red >> comma >> c.green >> comma >> c.blue;
    return c;
}
