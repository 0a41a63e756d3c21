#pragma once
// Stands in for the string services of the platform and the C runtime: ASCII
// case-insensitive comparison (names in the data files and resources), trimming,
// and number reading and writing that never depends on the user's locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

char to_lower_ascii(char c);
std::string to_lower_ascii(std::string_view s);

// <0, 0, >0 like strcmp, ignoring ASCII letter case.
int icompare(std::string_view a, std::string_view b);
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view s, std::string_view prefix);
// Position of the first case-insensitive occurrence, or npos.
std::size_t ifind(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Blanks, tabs, carriage returns and line feeds.
std::string_view trim(std::string_view s);

// Scans a number at the start of s the way the C formats "%d%n" and "%lf%n" do:
// leading white space is skipped, an optional sign is taken. Returns the value and
// sets consumed to the characters used, or nothing when no number stands there.
// An integer out of the 32-bit range saturates, as the C library's scan does.
std::optional<long> scan_int(std::string_view s, std::size_t& consumed);
std::optional<double> scan_double(std::string_view s, std::size_t& consumed);

// Whole-string parses: the text (after trim) must be exactly one number.
std::optional<long> parse_int(std::string_view s);
std::optional<double> parse_double(std::string_view s);

// Shortest text that reads back as the same double, with a decimal point.
std::string format_double(double v);
// printf's %.Nf, %.Ne and %.Ng (g++ 12 has no std::format; these are
// std::to_chars underneath).
std::string format_fixed(double v, int decimals);
std::string format_scientific(double v, int decimals);
std::string format_general(double v, int significant);

}  // namespace platform
