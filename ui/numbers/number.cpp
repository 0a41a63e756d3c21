#include "ui/numbers/number.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

struct RangeRecord {
    double minimum;
    double maximum;
    int lowest_code;
    int highest_code;
};

constexpr std::array<RangeRecord, CNumber::range_count> ranges = {{
    {0.05, 10000, 0, 6},
    {0.05, 10000, 0, 6},
    {0.1, 1000, 0, 4},
    {-1000, 1000, 4, 4},
    {-1000, 1000, 3, 4},
    {-1000, 1000, 2, 4},
    {0, 250, 4, 4},
}};

constexpr std::string_view prefix_letters = "pnum kMG";
// Below this display multiplier the number is not edited at all.
constexpr double smallest_factor = 0.01;
constexpr double largest_step = 50.0;
constexpr int significant_digits = 4;

// Whether the last single step was finer than a hundredth; held steps keep it.
bool fine_steps = true;

double power_of(int code)
{
    return std::pow(10.0, 3 * (code - CNumber::no_prefix));
}

// The number at the start of a text; 0 when it has none.
double leading_number(std::string_view text)
{
    std::size_t consumed = 0;
    const std::optional<double> number = platform::scan_double(text, consumed);
    return number && std::isfinite(*number) ? *number : 0.0;
}

// Four significant digits written out in decimals, never in the exponent
// form: the step counts the digits before the point, and "1e-05" or "1e+04"
// would count the wrong ones.
std::string plain_digits(double x)
{
    const double magnitude = std::fabs(x);
    const int whole_digits = magnitude > 0.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    return platform::format_fixed(x, std::max(0, significant_digits - whole_digits));
}

}  // namespace

int CNumber::give_exponent_code(double& shown) const
{
    const auto found = prefix_letters.find(prefix);
    const int code = found == std::string_view::npos ? no_prefix : static_cast<int>(found);
    shown = value / power_of(code);
    return code;
}

double CNumber::set_prefixed(double shown, int code)
{
    if (code < 0 || code >= static_cast<int>(prefix_letters.size()))
        code = no_prefix;
    value = shown * power_of(code);
    prefix = prefix_letters[static_cast<std::size_t>(code)];
    return shown * factor;
}

void CNumber::set(double shown, int code, std::string_view unit_text, int range_index)
{
    set_prefixed(shown, code);
    unit = unit_text;
    range = static_cast<std::int16_t>(range_index);
}

std::string CNumber::format_number(double x, bool fixed)
{
    return fixed ? platform::format_fixed(x, 2) : platform::format_general(x, significant_digits);
}

std::string CNumber::give_text(bool fixed) const
{
    double shown = 0.0;
    give_exponent_code(shown);
    return format_number(factor * shown, fixed);
}

int CNumber::clamp_to_range(double& shown, int& code) const
{
    const RangeRecord& r = ranges[static_cast<std::size_t>(range)];
    const double clamped_shown = std::clamp(shown, r.minimum, r.maximum);
    const int clamped_code = std::clamp(code, r.lowest_code, r.highest_code);
    const bool changed = clamped_shown != shown || clamped_code != code;
    shown = clamped_shown;
    code = clamped_code;
    return changed ? 2 : 1;
}

int CNumber::parse_text(std::string_view text)
{
    const double typed = leading_number(text);
    if (factor <= smallest_factor)
        return typed == 0.0 ? 0 : 4;
    double old = 0.0;
    int code = give_exponent_code(old);
    double shown = typed / factor;
    const double wanted = shown;
    const int clamp = clamp_to_range(shown, code);
    set_prefixed(shown, code);
    if (shown != old)
        return clamp;
    return shown == wanted ? 0 : 4;
}

int CNumber::step(int n)
{
    if (factor <= smallest_factor)
        return 0;
    double old = 0.0;
    int code = give_exponent_code(old);
    const int k = std::abs(n);
    std::string t = plain_digits(factor * old);
    const auto point = t.find('.');
    const int e = static_cast<int>(point == std::string::npos ? t.size() : point);
    const double f = std::pow(10.0, e - significant_digits);
    if (k == 1)
        fine_steps = f > smallest_factor;
    const double step_size = std::min((fine_steps ? f : smallest_factor) * std::pow(10.0, k - 1), largest_step);
    // The digits below the step's decade are dropped before it is added.
    const int m = static_cast<int>(std::floor(std::log10(step_size)));
    const int last_kept = e - m - (m >= 1 ? 1 : 0);
    for (std::size_t i = 0; i < t.size(); ++i)
        if (static_cast<int>(i) > last_kept && t[i] != '.' && t[i] >= '0' && t[i] <= '9')
            t[i] = '0';
    double d = leading_number(t) + (n < 0 ? -step_size : step_size);
    double shown = d / factor;
    clamp_to_range(shown, code);
    set_prefixed(shown, code);
    return shown != old ? 1 : 0;
}

void CNumber::store(platform::ArchiveWriter& out) const
{
    out.write_double(value);
    out.write_double(factor);
    out.write_u8(static_cast<std::uint8_t>(prefix));
    out.write_string(unit);
    out.write_i16(range);
}

void CNumber::load(platform::ArchiveReader& in)
{
    CNumber read;
    read.value = in.read_double();
    read.factor = in.read_double();
    read.prefix = static_cast<char>(in.read_u8());
    read.unit = in.read_string();
    read.range = in.read_i16();
    if (read.range < 0 || read.range >= range_count)
        in.fail("A number's range is out of range");
    if (prefix_letters.find(read.prefix) == std::string_view::npos)
        in.fail("A number's prefix is unknown");
    if (!std::isfinite(read.value) || !std::isfinite(read.factor))
        in.fail("A number is not finite");
    // The edits keep a number within its range, and the graph divides by
    // some: a time step of nothing would spread one sample across the ints.
    double shown = 0.0;
    int code = read.give_exponent_code(shown);
    if (read.clamp_to_range(shown, code) != 1)
        in.fail("A number is out of its range");
    *this = std::move(read);
}

}  // namespace ui
