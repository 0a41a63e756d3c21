#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace platform {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

char to_lower_ascii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string to_lower_ascii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = to_lower_ascii(c);
    return out;
}

int icompare(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(to_lower_ascii(a[i]));
        auto cb = static_cast<unsigned char>(to_lower_ascii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && icompare(a, b) == 0;
}

bool istarts_with(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

std::size_t ifind(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (needle.size() > haystack.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i)
        if (iequals(haystack.substr(i, needle.size()), needle))
            return i;
    return std::string_view::npos;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<long> scan_int(std::string_view s, std::size_t& consumed)
{
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::size_t digits_start = i;
    long long value = 0;
    bool overflow = false;
    while (i < s.size() && is_digit(s[i])) {
        if (!overflow) {
            value = value * 10 + (s[i] - '0');
            if (value > static_cast<long long>(INT_MAX) + 1)
                overflow = true;
        }
        ++i;
    }
    if (i == digits_start)
        return std::nullopt;
    consumed = i;
    if (negative)
        value = -value;
    if (overflow || value > INT_MAX)
        return negative ? INT_MIN : INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<long>(value);
}

std::optional<double> scan_double(std::string_view s, std::size_t& consumed)
{
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i]))
        ++i;
    bool negative = false;
    std::size_t sign_at = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    double value = 0.0;
    auto begin = s.data() + i;
    auto result = std::from_chars(begin, s.data() + s.size(), value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // The C scan saturates to infinity or flushes to zero; so do we.
        std::string_view digits(begin, result.ptr - begin);
        bool tiny = digits.find_first_of("eE") != std::string_view::npos &&
                    digits.find('-', digits.find_first_of("eE")) != std::string_view::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (result.ptr == begin || (sign_at < i && begin == result.ptr))
        return std::nullopt;
    consumed = static_cast<std::size_t>(result.ptr - s.data());
    return negative ? -value : value;
}

std::optional<long> parse_int(std::string_view s)
{
    s = trim(s);
    std::size_t used = 0;
    auto v = scan_int(s, used);
    if (!v || used != s.size())
        return std::nullopt;
    return v;
}

std::optional<double> parse_double(std::string_view s)
{
    s = trim(s);
    std::size_t used = 0;
    auto v = scan_double(s, used);
    if (!v || used != s.size())
        return std::nullopt;
    return v;
}

std::string format_double(double v)
{
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

namespace {

std::string chars(double v, std::chars_format form, int precision)
{
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, form, std::clamp(precision, 0, 60));
    if (result.ec != std::errc())
        return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string format_fixed(double v, int decimals)
{
    return chars(v, std::chars_format::fixed, decimals);
}

std::string format_scientific(double v, int decimals)
{
    return chars(v, std::chars_format::scientific, decimals);
}

std::string format_general(double v, int significant)
{
    return chars(v, std::chars_format::general, significant == 0 ? 1 : significant);
}

}  // namespace platform
