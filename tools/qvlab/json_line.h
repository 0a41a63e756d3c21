#pragma once
// Builds one JSON object on one line: members in the order given, numbers in
// the shortest form that reads back the same, strings escaped.

#include <string>
#include <string_view>

namespace qvlab {

class JsonLine {
public:
    JsonLine();
    void number(std::string_view key, double value);
    void null(std::string_view key);
    void string(std::string_view key, std::string_view value);
    void boolean(std::string_view key, bool value);
    void triple(std::string_view key, int a, int b, int c);
    void begin_object(std::string_view key);
    // An object as the next item of an array.
    void begin_object_item();
    void end_object();
    void begin_array(std::string_view key);
    void string_item(std::string_view value);
    void triple_item(int a, int b, int c);
    void end_array();
    // The closed object.
    std::string finish();

private:
    void separate();
    void key(std::string_view name);
    void quoted(std::string_view text);

    std::string text_;
    // No comma is due before the next member or item.
    bool first_ = true;
};

}  // namespace qvlab
