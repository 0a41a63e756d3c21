#pragma once
// Stands in for the platform's message boxes. Every fatal error and warning of
// the program goes through one installable handler: the program shows a box,
// tools print to stderr, tests throw FatalError so that the text can be checked.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class MessageKind { Fatal, Warning };

// Messages are cut to this many characters before they reach the handler.
inline constexpr std::size_t max_message_length = 150;

using MessageHandler = std::function<void(MessageKind, const std::string&)>;

// Installs a handler and returns the previous one; an empty handler restores the
// default (stderr, and exit code 1 after a fatal error).
MessageHandler set_message_handler(MessageHandler handler);

// Raised by the test handler in place of ending the program.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of a printf-style message. Conversions are checked against the
// argument's real type at run time, so a mismatched format can never read past
// an argument the way the C library's printf can.
class MessageArg {
public:
    enum class Type { Signed, Unsigned, Real, Text, Character };

    template <class T>
        requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>)
    MessageArg(T v) : type_(Type::Signed), signed_(v) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
    MessageArg(T v) : type_(Type::Unsigned), unsigned_(v) {}
    MessageArg(bool v) : type_(Type::Signed), signed_(v ? 1 : 0) {}
    MessageArg(char c) : type_(Type::Character), signed_(static_cast<unsigned char>(c)) {}
    MessageArg(double v) : type_(Type::Real), real_(v) {}
    MessageArg(float v) : type_(Type::Real), real_(v) {}
    MessageArg(const char* s) : type_(Type::Text), text_(s ? s : "(null)") {}
    MessageArg(std::string_view s) : type_(Type::Text), text_(s) {}
    MessageArg(const std::string& s) : type_(Type::Text), text_(s) {}

    Type type() const { return type_; }
    std::int64_t as_signed() const;
    std::uint64_t as_unsigned() const;
    double as_real() const;
    std::string_view as_text() const { return text_; }

private:
    Type type_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

// Formats like printf (flags, width, precision, d i u x X o c s f e g % and the
// length letters h l ll z), taking the arguments in order. A conversion with no
// argument left prints nothing; extra arguments are ignored.
std::string format_message(std::string_view format, std::initializer_list<MessageArg> args);

// Delivers an already formatted message (cut to max_message_length).
[[noreturn]] void raise_fatal(std::string message);
void raise_warning(std::string message);

}  // namespace platform

// The program's two message boxes: fatal_error ends the program, warning returns.
template <class... Args>
[[noreturn]] void fatal_error(std::string_view format, const Args&... args)
{
    platform::raise_fatal(platform::format_message(format, {platform::MessageArg(args)...}));
}

template <class... Args>
void warning(std::string_view format, const Args&... args)
{
    platform::raise_warning(platform::format_message(format, {platform::MessageArg(args)...}));
}
