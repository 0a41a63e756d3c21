#include "platform/messages.h"

#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace platform {

namespace {

void default_handler(MessageKind kind, const std::string& message)
{
    std::cerr << (kind == MessageKind::Fatal ? "Fatal Error: " : "Warning: ") << message << '\n';
}

MessageHandler& current_handler()
{
    static MessageHandler handler = default_handler;
    return handler;
}

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
};

std::string pad(std::string body, const Spec& spec, bool numeric)
{
    if (static_cast<int>(body.size()) >= spec.width)
        return body;
    std::size_t fill = spec.width - body.size();
    if (spec.left)
        return body + std::string(fill, ' ');
    if (spec.zero && numeric) {
        std::size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
        if (body.size() > sign + 1 && body[sign] == '0' && (body[sign + 1] == 'x' || body[sign + 1] == 'X'))
            sign += 2;
        return body.substr(0, sign) + std::string(fill, '0') + body.substr(sign);
    }
    return std::string(fill, ' ') + body;
}

std::string sign_prefix(bool negative, const Spec& spec)
{
    if (negative)
        return "-";
    if (spec.plus)
        return "+";
    if (spec.space)
        return " ";
    return "";
}

std::string format_integer(const MessageArg& arg, const Spec& spec)
{
    bool is_signed = spec.conversion == 'd' || spec.conversion == 'i';
    int base = spec.conversion == 'x' || spec.conversion == 'X' ? 16 : spec.conversion == 'o' ? 8 : 10;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (is_signed) {
        std::int64_t v = arg.as_signed();
        negative = v < 0;
        magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    } else {
        magnitude = arg.as_unsigned();
    }
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
    std::string body(digits, end);
    if (spec.conversion == 'X')
        for (char& c : body)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (spec.precision >= 0 && static_cast<int>(body.size()) < spec.precision)
        body.insert(0, spec.precision - body.size(), '0');
    if (spec.precision == 0 && magnitude == 0)
        body.clear();
    if (spec.alternate && base == 16 && magnitude != 0)
        body.insert(0, spec.conversion == 'X' ? "0X" : "0x");
    if (spec.alternate && base == 8 && (body.empty() || body[0] != '0'))
        body.insert(0, "0");
    return pad((is_signed ? sign_prefix(negative, spec) : "") + body, spec, spec.precision < 0);
}

std::string format_real(double v, const Spec& spec)
{
    int precision = spec.precision < 0 ? 6 : spec.precision;
    bool negative = std::signbit(v);
    double magnitude = std::fabs(v);
    std::string body;
    if (std::isnan(v)) {
        body = "nan";
    } else if (std::isinf(v)) {
        body = "inf";
    } else {
        switch (spec.conversion) {
        case 'f': case 'F':
            body = format_fixed(magnitude, precision);
            if (spec.alternate && precision == 0)
                body += '.';
            break;
        case 'e': case 'E':
            body = format_scientific(magnitude, precision);
            break;
        default:
            body = format_general(magnitude, precision);
            break;
        }
    }
    if (spec.conversion == 'E' || spec.conversion == 'G' || spec.conversion == 'F')
        for (char& c : body)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pad(sign_prefix(negative, spec) + body, spec, std::isfinite(v));
}

std::string format_one(const MessageArg& arg, const Spec& spec)
{
    switch (spec.conversion) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
        return format_integer(arg, spec);
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        return format_real(arg.as_real(), spec);
    case 'c': {
        char c = arg.type() == MessageArg::Type::Text
                     ? (arg.as_text().empty() ? '\0' : arg.as_text()[0])
                     : static_cast<char>(arg.as_signed());
        return pad(std::string(1, c), spec, false);
    }
    default: {
        std::string text;
        switch (arg.type()) {
        case MessageArg::Type::Text: text = std::string(arg.as_text()); break;
        case MessageArg::Type::Character: text = std::string(1, static_cast<char>(arg.as_signed())); break;
        case MessageArg::Type::Real: text = format_double(arg.as_real()); break;
        case MessageArg::Type::Unsigned: text = std::to_string(arg.as_unsigned()); break;
        case MessageArg::Type::Signed: text = std::to_string(arg.as_signed()); break;
        }
        if (spec.precision >= 0 && static_cast<int>(text.size()) > spec.precision)
            text.resize(spec.precision);
        return pad(text, spec, false);
    }
    }
}

std::string cut(std::string message)
{
    if (message.size() > max_message_length)
        message.resize(max_message_length);
    return message;
}

}  // namespace

std::int64_t MessageArg::as_signed() const
{
    switch (type_) {
    case Type::Unsigned: return static_cast<std::int64_t>(unsigned_);
    case Type::Real: return std::isfinite(real_) && std::fabs(real_) < 9.2e18 ? static_cast<std::int64_t>(real_) : 0;
    case Type::Text: return 0;
    default: return signed_;
    }
}

std::uint64_t MessageArg::as_unsigned() const
{
    switch (type_) {
    case Type::Unsigned: return unsigned_;
    case Type::Real: return static_cast<std::uint64_t>(as_signed());
    case Type::Text: return 0;
    default: return static_cast<std::uint64_t>(signed_);
    }
}

double MessageArg::as_real() const
{
    switch (type_) {
    case Type::Real: return real_;
    case Type::Unsigned: return static_cast<double>(unsigned_);
    case Type::Text: return 0.0;
    default: return static_cast<double>(signed_);
    }
}

std::string format_message(std::string_view format, std::initializer_list<MessageArg> args)
{
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        for (; i < format.size(); ++i) {
            char f = format[i];
            if (f == '-') spec.left = true;
            else if (f == '+') spec.plus = true;
            else if (f == ' ') spec.space = true;
            else if (f == '#') spec.alternate = true;
            else if (f == '0') spec.zero = true;
            else break;
        }
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            spec.width = std::min(spec.width * 10 + (format[i++] - '0'), 1000);
        if (i < format.size() && format[i] == '.') {
            ++i;
            spec.precision = 0;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                spec.precision = std::min(spec.precision * 10 + (format[i++] - '0'), 1000);
        }
        while (i < format.size() && std::string_view("hlLjzt").find(format[i]) != std::string_view::npos)
            ++i;
        if (i >= format.size())
            break;
        spec.conversion = format[i++];
        if (std::string_view("diuxXofFeEgGcs").find(spec.conversion) == std::string_view::npos) {
            out += '%';
            out += spec.conversion;
            continue;
        }
        if (next == args.end())
            continue;
        out += format_one(*next++, spec);
    }
    return out;
}

MessageHandler set_message_handler(MessageHandler handler)
{
    MessageHandler previous = std::move(current_handler());
    current_handler() = handler ? std::move(handler) : MessageHandler(default_handler);
    return previous;
}

void raise_fatal(std::string message)
{
    current_handler()(MessageKind::Fatal, cut(std::move(message)));
    std::_Exit(1);
}

void raise_warning(std::string message)
{
    current_handler()(MessageKind::Warning, cut(std::move(message)));
}

}  // namespace platform
