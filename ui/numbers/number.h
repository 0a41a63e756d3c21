#pragma once
// A number the user edits as text: a value in base units shown with an SI
// prefix (p, n, µ, m, none, k, M, G), a display multiplier, a unit text the
// owner shows beside it, and a range record that limits both the shown value
// and the prefixes allowed. It formats itself to four significant digits,
// reads typed text back and steps by its fourth significant digit, faster
// while a spin button is held.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/archive.h"

namespace ui {

class CNumber {
public:
    // Prefix codes: 0 p, 1 n, 2 µ, 3 m, 4 none, 5 k, 6 M, 7 G.
    static constexpr int no_prefix = 4;
    static constexpr int range_count = 7;

    // The prefix's code and the value in it.
    int give_exponent_code(double& shown) const;
    // Returns shown × factor.
    double set_prefixed(double shown, int code);
    void set(double shown, int code, std::string_view unit_text, int range_index);
    static std::string format_number(double x, bool fixed);
    std::string give_text(bool fixed) const;
    // 1 when nothing needed changing, 2 when the code or value was clamped.
    int clamp_to_range(double& shown, int& code) const;
    // 0 unchanged and valid, 1 accepted, 2 clamped, 4 rejected (clamped to the
    // value it had).
    int parse_text(std::string_view text);
    // n steps, its sign the direction; 1 when the shown value changed.
    int step(int n);

    // In place, without a class tag: value, factor, prefix byte, unit, range.
    void store(platform::ArchiveWriter& out) const;
    void load(platform::ArchiveReader& in);

    double factor = 1.0;
    double value = 0.0;
    std::string unit;
    // The prefix letter, 'u' for micro, a blank for none.
    char prefix = ' ';
    std::int16_t range = 1;
};

}  // namespace ui
