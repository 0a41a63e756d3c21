/*
 * Appends JSON text to one string in the order of the calls, so each begin call needs its matching
 * end. separate() writes the comma due before a member or item. Opening an object or array sets
 * first_, so that its first entry gets no comma; closing one clears it, because what was closed is
 * itself an entry of its parent.
 */
#include "tools/qvlab/json_line.h"

#include <charconv>
#include <cmath>

namespace qvlab {

JsonLine::JsonLine() : text_("{") {}

void JsonLine::separate()
{
    if (!first_)
        text_ += ',';
    first_ = false;
}

void JsonLine::quoted(std::string_view text)
{
    text_ += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            text_ += "\\u00";
            text_ += hex[(c >> 4) & 0xF];
            text_ += hex[c & 0xF];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

void JsonLine::key(std::string_view name)
{
    separate();
    quoted(name);
    text_ += ':';
}

void JsonLine::number(std::string_view name, double value)
{
    // JSON has no infinities or NaN.
    if (!std::isfinite(value)) {
        null(name);
        return;
    }
    key(name);
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
}

void JsonLine::null(std::string_view name)
{
    key(name);
    text_ += "null";
}

void JsonLine::string(std::string_view name, std::string_view value)
{
    key(name);
    quoted(value);
}

void JsonLine::boolean(std::string_view name, bool value)
{
    key(name);
    text_ += value ? "true" : "false";
}

void JsonLine::triple(std::string_view name, int a, int b, int c)
{
    key(name);
    text_ += '[' + std::to_string(a) + ',' + std::to_string(b) + ',' + std::to_string(c) + ']';
}

void JsonLine::triple_item(int a, int b, int c)
{
    separate();
    text_ += '[' + std::to_string(a) + ',' + std::to_string(b) + ',' + std::to_string(c) + ']';
}

void JsonLine::begin_object(std::string_view name)
{
    key(name);
    text_ += '{';
    first_ = true;
}

void JsonLine::begin_object_item()
{
    separate();
    text_ += '{';
    first_ = true;
}

void JsonLine::end_object()
{
    text_ += '}';
    first_ = false;
}

void JsonLine::begin_array(std::string_view name)
{
    key(name);
    text_ += '[';
    first_ = true;
}

void JsonLine::string_item(std::string_view value)
{
    separate();
    quoted(value);
}

void JsonLine::end_array()
{
    text_ += ']';
    first_ = false;
}

// Closes the brace the constructor opened and moves the text out, so the object is spent
// afterwards.
std::string JsonLine::finish()
{
    text_ += '}';
    return std::move(text_);
}

}  // namespace qvlab
