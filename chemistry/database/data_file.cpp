#include "chemistry/database/data_file.h"

#include <cctype>

#include "platform/resources.h"
#include "platform/text.h"

namespace chemistry {

namespace {

constexpr const char* log_file_name = "errors.txt";

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The C library's ispunct in the "C" locale: printable, not a letter, digit or space.
bool is_punctuation(char c)
{
    return c > ' ' && c < 127 && !is_letter(c) && !is_digit(c);
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string cut(std::string message)
{
    if (message.size() > platform::max_message_length)
        message.resize(platform::max_message_length);
    return message;
}

}  // namespace

DataFile::DataFile(std::string_view resource_name, Mode mode)
    : DataFile(DataSource::resource(std::string(resource_name)), mode)
{
}

DataFile::DataFile(DataSource source, Mode mode) : mode_(mode)
{
    open(std::move(source));
}

void DataFile::open(DataSource source)
{
    name_ = std::move(source.name);
    if (source.text) {
        owned_text_ = std::move(*source.text);
        text_ = owned_text_;
        return;
    }
    auto bytes = platform::find_resource("CHEMDAT", name_);
    if (!bytes)
        ::fatal_error("Error finding data resource");
    text_ = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

void DataFile::close()
{
    if (mode_ == Mode::logging && error_count_ > 0)
        show_summary();
}

void DataFile::show_summary()
{
    if (log_failed_)
        ::fatal_error("%i errors found in datafile %s; errors.txt could not be written. First: %s", error_count_,
                      name_, first_error_);
    ::fatal_error("%i errors found in datafile %s. Look in errors.txt for information", error_count_, name_);
}

void DataFile::skip_blanks()
{
    while (!at_end_of_line() && is_blank(line_[cursor_]))
        ++cursor_;
    if (line_.compare(cursor_, 2, "//") == 0)
        cursor_ = line_.size();
}

void DataFile::next_line()
{
    do {
        if (position_ >= text_.size())
            fatal_error("End of file reached");
        auto end = text_.find('\n', position_);
        bool last = end == std::string_view::npos;
        if (last)
            end = text_.size();
        line_.assign(text_.substr(position_, end - position_));
        position_ = last ? end : end + 1;
        ++line_number_;
        cursor_ = 0;
        // A last line without its line break is an error as well: the data
        // must end with a line break after its closing keyword.
        if (last)
            fatal_error("End of file reached");
        skip_blanks();
    } while (at_end_of_line());
}

const std::string& DataFile::read_identifier()
{
    skip_blanks();
    if (!at_end_of_line())
        error("Excess unread data at end of line");
    next_line();
    identifier_.clear();
    char first = line_[cursor_];
    if (!is_letter(first) && first != '=') {
        error("Invalid character for identifier start");
        return identifier_;
    }
    identifier_ += first;
    ++cursor_;
    while (!at_end_of_line() && (is_letter(line_[cursor_]) || is_digit(line_[cursor_])))
        identifier_ += line_[cursor_++];
    return identifier_;
}

bool DataFile::expect_identifier(std::string_view expected)
{
    const auto& found = read_identifier();
    if (platform::iequals(found, expected))
        return true;
    error("Expected identifier %s rather than %s", expected, found);
    return false;
}

const std::string& DataFile::read_string()
{
    skip_blanks();
    string_.clear();
    if (at_end_of_line() || line_[cursor_] != '"') {
        error("Could not find start of string marker");
        return string_;
    }
    ++cursor_;
    while (!at_end_of_line()) {
        char c = line_[cursor_];
        if (c == '"' || !(is_letter(c) || is_digit(c) || is_punctuation(c) || c == ' '))
            break;
        string_ += c;
        ++cursor_;
    }
    if (!at_end_of_line() && line_[cursor_] == '"')
        ++cursor_;
    else
        error("Could not find end of string marker");
    return string_;
}

std::string DataFile::read_string_copy()
{
    return read_string();
}

const std::string& DataFile::read_constant()
{
    skip_blanks();
    word_.clear();
    while (!at_end_of_line()) {
        char c = line_[cursor_];
        if (c == '"' || !(is_letter(c) || is_digit(c) || is_punctuation(c)))
            break;
        word_ += c;
        ++cursor_;
    }
    if (word_.empty())
        error("Could not find constant string");
    return word_;
}

std::string DataFile::read_constant_copy()
{
    return read_constant();
}

int DataFile::read_choice(std::span<const Choice> choices)
{
    const auto& word = read_constant();
    for (const auto& choice : choices) {
        if (choice.value < 0)
            break;
        if (platform::iequals(choice.name, word))
            return choice.value;
    }
    error("Constant %s is not amongst the list of suitable values", word);
    return -1;
}

int DataFile::read_bool()
{
    static constexpr Choice truth[] = {{"False", 0}, {"True", 1}};
    return read_choice(truth);
}

bool DataFile::more_on_line()
{
    skip_blanks();
    return !at_end_of_line();
}

bool DataFile::number_follows()
{
    skip_blanks();
    return !at_end_of_line() && std::isdigit(static_cast<unsigned char>(line_[cursor_]));
}

bool DataFile::starts_number(std::string_view end_message)
{
    skip_blanks();
    if (!at_end_of_line())
        return true;
    error("%s", end_message);
    return false;
}

void DataFile::check_number_end(std::string_view message)
{
    if (!at_end_of_line() && !is_blank(line_[cursor_]))
        error("%s", message);
}

std::int32_t DataFile::read_int()
{
    if (!starts_number("Reached end of line before starting to read integer"))
        return 1;
    std::size_t used = 0;
    auto value = platform::scan_int(std::string_view(line_).substr(cursor_), used);
    if (!value) {
        error("Could not read integer");
        return 1;
    }
    cursor_ += used;
    check_number_end("Unexpected characters following integer");
    return static_cast<std::int32_t>(*value);
}

std::int32_t DataFile::read_long()
{
    return read_int();
}

std::uint8_t DataFile::read_byte()
{
    auto value = read_int();
    if (value < 0 || value > 255)
        error("Suitable range of values is from 0 to 255 only");
    return static_cast<std::uint8_t>(value & 0xFF);
}

DataPoint DataFile::read_point()
{
    DataPoint p;
    p.x = read_int();
    p.y = read_int();
    return p;
}

double DataFile::read_float()
{
    if (!starts_number("Reached end of line before starting to read float"))
        return 1.0;
    std::size_t used = 0;
    auto value = platform::scan_double(std::string_view(line_).substr(cursor_), used);
    if (!value) {
        error("Could not read float");
        return 1.0;
    }
    cursor_ += used;
    check_number_end("Unexpected chars following float");
    return *value;
}

char DataFile::take_char()
{
    if (at_end_of_line())
        return 0;
    return line_[cursor_++];
}

void DataFile::report(std::string message)
{
    message = cut(std::move(message));
    if (mode_ == Mode::strict)
        ::fatal_error("Datafile format error line %i at char %i: %s", line_number_, char_index(), message);
    log_error(message);
}

void DataFile::report_fatal(std::string message)
{
    message = cut(std::move(message));
    if (mode_ == Mode::strict || error_count_ == 0)
        ::fatal_error("Datafile format error line %i at char %i: %s", line_number_, char_index(), message);
    log_error(message);
    show_summary();
}

void DataFile::log_error(const std::string& message)
{
    if (error_count_ == 0) {
        first_error_ = message;
        log_.open(log_file_name, std::ios::out | std::ios::trunc);
        log_failed_ = !log_.is_open();
    }
    ++error_count_;
    if (log_failed_)
        return;
    log_ << name_ << "(Char=" << char_index() << ", Line=" << line_number_ << "): " << message << '\n';
    log_.flush();
}

bool DataFile::define_named_object(std::string_view name, NamedKind kind, NamedValue value)
{
    if (add_named_object(name, kind, std::move(value)) != DefineOutcome::conflict)
        return true;
    error("Named object for %s already exists", name);
    return false;
}

void* DataFile::find_named_object(std::string_view name, NamedKind kind)
{
    if (const auto* found = find_named_entry(name)) {
        if (found->kind == kind)
            return found->value.get();
        error("Found named object %s is of wrong type", name);
        return nullptr;
    }
    if (!platform::iequals(name, "NULL"))
        error("Could not find named object %s", name);
    return nullptr;
}

}  // namespace chemistry
