#pragma once
// The reader of the program's two line-oriented data files, the chemical
// database "chems.kmf" and the laboratory definition "min.kmf".
//
// A file is read statement by statement: each statement is one line that begins
// with a keyword (read_identifier), followed on the same line by its operands
// (the typed reads, in order). No operand continues onto the next line; blank
// lines and "//" comments may stand anywhere, also behind the operands.
//
// Each way an item can be wrong has a fixed message. In strict mode the first
// error ends the program; in logging mode every error is written to "errors.txt"
// in the working folder, the read returns a fallback value and loading goes on,
// and close() ends the program with a summary when anything was logged.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chemistry/database/named_objects.h"
#include "platform/messages.h"

namespace chemistry {

// Where a data file's text comes from: a "CHEMDAT" resource of the program, or
// text held in memory (tests and tools). The name is the one messages show.
struct DataSource {
    std::string name;
    std::optional<std::string> text;

    static DataSource resource(std::string name) { return {std::move(name), std::nullopt}; }
    static DataSource in_memory(std::string name, std::string text) { return {std::move(name), std::move(text)}; }
};

// A point as the data files write it: two integers, x then y.
struct DataPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DataPoint&, const DataPoint&) = default;
};

// One entry of the table a choice is read from.
struct Choice {
    std::string_view name;
    int value;
};

class DataFile {
public:
    enum class Mode { logging, strict };

    // Opens the "CHEMDAT" resource of that name; a missing one is fatal.
    DataFile(std::string_view resource_name, Mode mode);
    DataFile(DataSource source, Mode mode);
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Ends the program with the summary when errors were logged.
    void close();

    // Begins the next statement: reports anything left on the current line and
    // returns the keyword of the next line that holds anything.
    const std::string& read_identifier();
    // Reads the next keyword; false (after a report) when it is not `expected`.
    bool expect_identifier(std::string_view expected);

    // A double-quoted string, without its quotes.
    const std::string& read_string();
    std::string read_string_copy();
    // A bare word: a run of letters, digits and punctuation other than '"'.
    const std::string& read_constant();
    std::string read_constant_copy();
    // The value of the entry whose name matches the next bare word (any letter
    // case), or -1. An entry with a negative value ends the table early.
    int read_choice(std::span<const Choice> choices);
    // "False" 0 or "True" 1 (or -1 for another word).
    int read_bool();

    std::int32_t read_int();
    std::int32_t read_long();
    std::uint8_t read_byte();
    DataPoint read_point();
    double read_float();

    // The character under the cursor, moving on; 0 at the end of the line.
    char take_char();
    // Whether a number (a digit, after any blanks) comes next on the line.
    bool number_follows();
    // Whether anything but blanks and a comment is left on the line.
    bool more_on_line();

    // Reports a data-file error at the cursor; in logging mode the caller goes on.
    template <class... Args>
    void error(std::string_view format, const Args&... args)
    {
        report(platform::format_message(format, {platform::MessageArg(args)...}));
    }

    // Reports an error after which the caller cannot go on.
    template <class... Args>
    [[noreturn]] void fatal_error(std::string_view format, const Args&... args)
    {
        report_fatal(platform::format_message(format, {platform::MessageArg(args)...}));
    }

    // The named-object registry, reporting through this reader.
    bool define_named_object(std::string_view name, NamedKind kind, NamedValue value);
    void* find_named_object(std::string_view name, NamedKind kind);

    const std::string& name() const { return name_; }
    bool strict() const { return mode_ == Mode::strict; }
    int line_number() const { return line_number_; }
    int error_count() const { return error_count_; }
    // The cursor's index in the current line, as messages give it.
    int char_index() const { return static_cast<int>(cursor_); }

private:
    void open(DataSource source);
    void skip_blanks();
    void next_line();
    bool at_end_of_line() const { return cursor_ >= line_.size(); }
    void report(std::string message);
    [[noreturn]] void report_fatal(std::string message);
    [[noreturn]] void show_summary();
    void log_error(const std::string& message);
    bool starts_number(std::string_view end_message);
    void check_number_end(std::string_view message);

    std::string name_;
    std::string owned_text_;
    std::string_view text_;
    std::size_t position_ = 0;
    int line_number_ = 0;
    std::string line_;
    std::size_t cursor_ = 0;
    std::string identifier_;
    std::string string_;
    std::string word_;
    Mode mode_;
    int error_count_ = 0;
    std::ofstream log_;
    bool log_failed_ = false;
    std::string first_error_;
};

}  // namespace chemistry
