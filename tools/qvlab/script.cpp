// The qvlab script: one command a line, read and run in order.

#include <algorithm>
#include <charconv>
#include <iostream>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "tools/qvlab/info_commands.h"
#include "tools/qvlab/lab_session.h"
#include "tools/qvlab/circuit_report.h"
#include "tools/qvlab/picture.h"
#include "tools/qvlab/scene_session.h"

namespace qvlab {

namespace {

// Far enough off the laboratory that nothing placed there comes back, and
// small enough that no body's coordinates overflow.
constexpr int max_coordinate = 100000;
// A full turn in the sixteenths of a degree that place takes: 360 * 16 = 5760. The check in place
// is inclusive, so a whole turn either way is still accepted.
constexpr int max_angle = 5760;

// The result is a view into the caller's text and lives no longer than that text. A carriage
// return counts as a blank because getline leaves it at the end of a line written with CRLF
// endings. A text of blanks alone gives an empty view.
std::string_view trim(std::string_view text)
{
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The words are views into line, so the string behind it must outlive them and stay unchanged.
// Runs of blanks yield no empty words: "tick  n=5" gives "tick", then the remainder "  n=5" is
// trimmed to "n=5", which has no blank after it and ends the loop.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> result;
    while (!(line = trim(line)).empty()) {
        auto end = line.find_first_of(" \t");
        result.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    return result;
}

// from_chars takes no leading blank or plus sign and stops at the first character it cannot use,
// so the end test is what rejects "12g". It does accept "inf" and "nan", hence the isfinite test.
// The sign is left to the caller to check.
double parse_number(int line, std::string_view text, std::string_view what)
{
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw ScriptError(line, "'" + std::string(text) + "' is not a number for " + std::string(what));
    return value;
}

// "3.0" fails here, because parsing stops at the dot, and so does a value too large for int. Any
// range beyond that of int is the caller's to check.
int parse_int(int line, std::string_view text, std::string_view what)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw ScriptError(line, "'" + std::string(text) + "' is not a whole number for " + std::string(what));
    return value;
}

// Zero is a valid count: the loops of run, tick and repeat then do nothing. Counts are long long,
// so the loop variables over them must be too.
long long parse_count(int line, std::string_view text, std::string_view what)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        throw ScriptError(line, "'" + std::string(text) + "' is not a whole number of " + std::string(what));
    return value;
}

// The key=value operands of a command; every key must be one it knows and the
// required ones must be there.
std::map<std::string, std::string_view, std::less<>> options(int line, const std::vector<std::string_view>& parts,
                                                          std::initializer_list<std::string_view> known,
                                                          std::initializer_list<std::string_view> required)
{
    // The values are views into the command's line; the keys are copies. Callers read o["key"]
    // only for a required key or after contains(), since operator[] on a missing key would quietly
    // insert an empty value.
    std::map<std::string, std::string_view, std::less<>> result;
    // Element 0 is the verb, used only in messages. Commands with an operand before their options
    // rearrange their words to keep to this layout.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The first equals sign divides name from value, so a value may hold further ones. "x=" is
        // let through with an empty value and counts as given; a number read from it then fails in
        // the parser.
        auto equals = parts[i].find('=');
        if (equals == std::string_view::npos || equals == 0)
            throw ScriptError(line, "expected key=value, found '" + std::string(parts[i]) + "'");
        std::string name(parts[i].substr(0, equals));
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw ScriptError(line, "unknown option '" + name + "' for " + std::string(parts[0]));
        // emplace leaves an existing entry alone and reports false, which turns a repeated key
        // into an error instead of letting one of the two values win silently.
        if (!result.emplace(name, parts[i].substr(equals + 1)).second)
            throw ScriptError(line, "option '" + name + "' given twice");
    }
    for (std::string_view name : required)
        if (!result.contains(name))
            throw ScriptError(line, std::string(parts[0]) + " needs " + std::string(name) + "=");
    return result;
}

// Runs commands as they are read, so a fault late in the script leaves the effects and output of
// the earlier lines standing. The vessel commands work on session_ and the scene commands on
// scene_; neither needs the other. Errors take their number from line_, which next_line keeps
// current, so code that reads further lines must save the number first if it still wants to blame
// the earlier one.
class ScriptRunner {
public:
    ScriptRunner(std::istream& script, std::ostream& out) : script_(script), out_(out) {}

    void run()
    {
        std::string text;
        while (next_line(text))
            command(text);
    }

private:
    // The single source of lines for commands, repeat bodies and mixture blocks, which is why a
    // block inside a repeat works. While a repeat runs, lines come from the innermost replay. When
    // that is used up the answer is false, with no fall through to the outer replay or the stream,
    // so a block cannot read past the end of its repeat.
    bool next_line(std::string& text)
    {
        if (!replays_.empty()) {
            Replay& replay = replays_.back();
            if (replay.next == replay.lines->size())
                return false;
            // The position moves on before the line is run, so a nested repeat or a mixture block
            // started by this line picks up at the one after it. The recorded number makes errors
            // point at the script's own line in every pass.
            const auto& [number, line] = (*replay.lines)[replay.next++];
            line_ = number;
            text = line;
            return true;
        }
        if (!std::getline(script_, text))
            return false;
        // Blank lines and comments count too, so the numbers match those of a text editor,
        // starting at 1.
        ++line_;
        return true;
    }

    // The lines up to the repeat's own end (a repeat inside it keeps its end),
    // then run N times, each line with its own number.
    void repeat(const std::vector<std::string_view>& parts)
    {
        // The body is collected whole before anything runs. With a count of 0 it is still read and
        // must still have its end, but its commands are not checked.
        if (parts.size() != 2)
            throw ScriptError(line_, "repeat takes a count: repeat N, then the lines, then end");
        const long long count = parse_count(line_, parts[1], "repeats");
        // Collecting moves line_ on, so the number is kept for the complaint about a missing end,
        // which would otherwise name the last line read.
        const int repeat_line = line_;
        std::vector<std::pair<int, std::string>> lines;
        int depth = 0;
        std::string text;
        while (true) {
            if (!next_line(text))
                throw ScriptError(repeat_line, "repeat has no end line");
            const std::vector<std::string_view> line_words = words(text);
            const std::string_view first = line_words.empty() ? std::string_view() : line_words[0];
            // depth counts the inner repeats still open and is lowered only when the word is end.
            // For repeat 2, repeat 3, tick n=1, end, end: the inner repeat raises it to 1, the
            // first end finds 1 and is stored as a body line, the second finds 0 and closes the
            // loop. The stored lines are repeat 3, tick n=1 and end.
            if (first == "end" && depth-- == 0) {
                if (line_words.size() != 1)
                    throw ScriptError(line_, "end takes nothing after it");
                break;
            }
            if (first == "repeat")
                ++depth;
            // Inner repeat and end lines are stored as plain text; the inner repeat is worked out
            // afresh in each pass, when command() meets it.
            lines.emplace_back(line_, text);
        }
        // Replaying sets line_ back to the numbers of the body. Restoring it afterwards lets the
        // stream's next line count on from the end line.
        const int end_line = line_;
        for (long long i = 0; i < count; ++i) {
            // The replay points at the local vector, so it must be off the stack before this
            // function leaves, by a return or by an exception. Each pass pushes a new entry that
            // begins at index 0.
            replays_.push_back({&lines, 0});
            try {
                while (next_line(text))
                    command(text);
            } catch (...) {
                replays_.pop_back();
                throw;
            }
            replays_.pop_back();
        }
        line_ = end_line;
    }

    // For the commands on the single vessel, which is made by a vessel line and not by a scene. It
    // is called before a mixture block is read, so the error names the command and not the block's
    // last line.
    void need_vessel(int line) const
    {
        if (!session_.has_vessel())
            throw ScriptError(line, "no vessel yet: begin with a vessel line");
    }

    // Verbs are compared exactly, upper and lower case included. scene_command and pointer_command
    // both test and run: they return false only for a verb that is not theirs, and their branch is
    // empty because the work is done in the condition. The string must stay unchanged during the
    // call, since the words are views into it.
    void command(const std::string& text)
    {
        std::string_view content = trim(text);
        // A # marks a comment only as the first character of the trimmed line; further along it
        // belongs to the operands.
        if (content.empty() || content.front() == '#')
            return;
        std::vector<std::string_view> parts = words(content);
        std::string_view verb = parts[0];
        if (verb == "vessel") {
            // Both operands are listed as required, so reading them with operator[] cannot miss.
            auto o = options(line_, parts, {"heat_capacity", "hcl"}, {"heat_capacity", "hcl"});
            double capacity = parse_number(line_, o["heat_capacity"], "heat_capacity");
            double hcl = parse_number(line_, o["hcl"], "hcl");
            if (capacity < 0.0 || hcl < 0.0)
                throw ScriptError(line_, "heat_capacity and hcl cannot be negative");
            session_.make_vessel(capacity, hcl);
        } else if (verb == "add") {
            // Empty lists make options() reject any operand at all; other commands without
            // operands use the same call.
            options(line_, parts, {}, {});
            need_vessel(line_);
            session_.add(read_block("add"));
        } else if (verb == "heat" && parts.size() == 3) {
            // The number of words tells the two heat commands apart: "heat 3 500" warms body 3 of
            // the scene, "heat 500" the single vessel. This branch must come first, as the next
            // one takes every remaining heat line.
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            if (!scene.heat(body, parse_number(line_, parts[2], "heat")))
                throw ScriptError(line_, "body " + std::string(parts[1]) + " (" + body.name + ") is no vessel");
        } else if (verb == "heat") {
            if (parts.size() != 2)
                throw ScriptError(line_, "heat takes one number of joules, or a body's id and joules");
            need_vessel(line_);
            session_.heat(parse_number(line_, parts[1], "heat"));
        } else if (verb == "run") {
            auto o = options(line_, parts, {"ticks", "ms"}, {"ticks"});
            need_vessel(line_);
            long long ticks = parse_count(line_, o["ticks"], "ticks");
            // Checked once before the loop, so a bad ms is reported even when ticks is 0.
            int ms = tick_ms(o);
            for (long long i = 0; i < ticks; ++i)
                session_.tick(ms);
        } else if (verb == "repeat") {
            repeat(parts);
        } else if (verb == "end") {
            throw ScriptError(line_, "end without a repeat");
        } else if (is_info_command(verb)) {
            info_command(need_scene(), line_, parts, out_);
        } else if (scene_command(verb, parts, content) || pointer_command(verb, parts)) {
        } else if (verb == "report") {
            options(line_, parts, {}, {});
            need_vessel(line_);
            out_ << session_.report() << '\n';
        } else {
            throw ScriptError(line_, "unknown command '" + std::string(verb) + "'");
        }
    }

    // The tick length of run and tick: 50 ms unless given.
    int tick_ms(const std::map<std::string, std::string_view, std::less<>>& o) const
    {
        // The map is const here, so the value is read with at(), which is reached only when the
        // key is present. The range check below also makes the narrowing to int exact.
        long long ms = o.contains("ms") ? parse_count(line_, o.at("ms"), "milliseconds") : 50;
        // The program never hands a tick more than a second.
        if (ms < 1 || ms > 1000)
            throw ScriptError(line_, "ms must lie between 1 and 1000");
        return static_cast<int>(ms);
    }

    // A scene line destroys the session this refers to, so the reference is fetched anew for each
    // command and not kept between them.
    SceneSession& need_scene() const
    {
        if (!scene_)
            throw ScriptError(line_, "no scene yet: begin with a scene line");
        return *scene_;
    }

    // The rest of the line after the verb: a file name may hold blanks.
    std::string file_operand(std::string_view verb, std::string_view content) const
    {
        // content is already trimmed and starts with the verb, so cutting off its length leaves
        // the operand: "save my file" gives "my file". Blanks inside the name are kept as written,
        // and so are any quotes.
        std::string_view file = trim(content.substr(verb.size()));
        if (file.empty())
            throw ScriptError(line_, std::string(verb) + " needs a file name");
        return std::string(file);
    }

    kernel::RigidBody& need_body(SceneSession& scene, std::string_view id) const
    {
        kernel::RigidBody* body = scene.body(parse_int(line_, id, "a body's id"));
        if (!body)
            throw ScriptError(line_, "there is no body " + std::string(id));
        return *body;
    }

    // The next double-quoted text of rest, which is left after it.
    std::string quoted(std::string_view& rest) const
    {
        // The search for the closing quote starts at index 1 to skip the opening one. With "HCl"
        // "1 M" it finds index 4, takes the 3 characters between, and drops 5 from rest, which
        // leaves the second text for the next call. There is no escape, so a text cannot contain a
        // double quote; an empty pair gives an empty text.
        rest = trim(rest);
        const std::size_t close = rest.size() > 1 ? rest.find('"', 1) : std::string_view::npos;
        if (rest.empty() || rest.front() != '"' || close == std::string_view::npos)
            throw ScriptError(line_, "label lines are written in double quotes");
        std::string text(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        return text;
    }

    // "3.0": the body's id, then the stub's index on it.
    std::pair<int, int> stub_operand(std::string_view text) const
    {
        // The first dot divides, so "3.0.1" fails when "0.1" is read as a whole number. Whether
        // the body and stub exist is not tested here; connect() answers for that.
        const auto dot = text.find('.');
        if (dot == std::string_view::npos)
            throw ScriptError(line_, "'" + std::string(text) + "' is no stub: write body.stub");
        return {parse_int(line_, text.substr(0, dot), "a body's id"),
                parse_int(line_, text.substr(dot + 1), "a stub's index")};
    }

    // pick ID [x= y=], move ID x= y=, click ID [x= y=]; false for another verb.
    bool pointer_command(std::string_view verb, const std::vector<std::string_view>& parts)
    {
        if (verb != "pick" && verb != "move" && verb != "click")
            return false;
        // A word with an equals sign in the id's place means the id was forgotten, as in "move x=3
        // y=4". Catching it here gives a clearer message than a failed number would.
        if (parts.size() < 2 || parts[1].find('=') != std::string_view::npos)
            throw ScriptError(line_, std::string(verb) + " takes the id of a body");
        // Drops the verb and then puts it where the id stood, so that options() finds the verb at
        // 0 and the key=value words after it.
        std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
        rest[0] = verb;
        auto o = verb == "move" ? options(line_, rest, {"x", "y"}, {"x", "y"}) : options(line_, rest, {"x", "y"}, {});
        if (o.contains("x") != o.contains("y"))
            throw ScriptError(line_, std::string(verb) + " takes both x= and y=, or neither");
        SceneSession& scene = need_scene();
        kernel::RigidBody& body = need_body(scene, parts[1]);
        // Stays empty when no point was given, which leaves the place of the pick or click to the
        // session.
        std::optional<kernel::Point2D> at;
        if (o.contains("x")) {
            at = kernel::Point2D{parse_int(line_, o["x"], "x"), parse_int(line_, o["y"], "y")};
            if (std::abs(at->x) > max_coordinate || std::abs(at->y) > max_coordinate)
                throw ScriptError(line_, "x and y must lie within " + std::to_string(max_coordinate) + " pixels");
        }
        // Dereferencing at is sound for move because its x and y are required above, so the point
        // has been set.
        const std::string problem = verb == "pick"   ? scene.pick(body, at)
                                    : verb == "move" ? scene.move(body, *at)
                                                     : scene.click(body, at);
        if (!problem.empty())
            throw ScriptError(line_, problem);
        return true;
    }

    // The scene commands; false for a verb that is none of them.
    bool scene_command(std::string_view verb, const std::vector<std::string_view>& parts, std::string_view content)
    {
        if (verb == "scene") {
            options(line_, parts, {}, {});
            // The old scene goes before the new one is built; with the assignment alone both would
            // exist for a while. The single vessel of session_ is not touched.
            scene_.reset();
            scene_ = std::make_unique<SceneSession>();
        } else if (verb == "place") {
            if (parts.size() < 2 || parts[1].find('=') != std::string_view::npos)
                throw ScriptError(line_, "place needs the name of a prototype");
            // The same rearrangement as in pointer_command: the prototype's name gives up its slot
            // to the verb. As words end at blanks, the name must be one word.
            std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
            rest[0] = verb;
            auto o = options(line_, rest, {"x", "y", "angle", "species", "mass", "gas", "value"}, {"x", "y"});
            SceneSession& scene = need_scene();
            const int x = parse_int(line_, o["x"], "x");
            const int y = parse_int(line_, o["y"], "y");
            const int angle = o.contains("angle") ? parse_int(line_, o["angle"], "angle") : 0;
            if (std::abs(x) > max_coordinate || std::abs(y) > max_coordinate)
                throw ScriptError(line_, "x and y must lie within " + std::to_string(max_coordinate) + " pixels");
            if (std::abs(angle) > max_angle)
                throw ScriptError(line_, "angle must lie within a turn (" + std::to_string(max_angle) + ")");
            const kernel::RigidBody* prototype = SceneSession::prototype(parts[1]);
            if (!prototype)
                throw ScriptError(line_, "the laboratory has no prototype '" + std::string(parts[1]) + "'");
            // Asked before the clone is made, so a refusal leaves the scene as it was.
            if (const std::string refused = scene.refusal_to_place(*prototype); !refused.empty())
                throw ScriptError(line_, refused);
            // From here on the body is in the scene, and the steps below change it in place; a
            // later fault ends the script without taking it out again. The gas space must be there
            // before a collector is turned over.
            kernel::RigidBody* placed = &scene.place(*prototype, x, y, angle);
            scene.add_gas_space(*placed);
            SceneSession::turn_collector_over(*placed);
            const std::optional<double> grams =
                o.contains("mass") ? std::optional<double>(parse_number(line_, o["mass"], "mass")) : std::nullopt;
            // Called for every placed body, with an empty species and no mass when the line gives
            // none, so make_solid itself decides whether the operands suit the body.
            const std::string problem =
                SceneSession::make_solid(*placed, o.contains("species") ? o["species"] : std::string_view(), grams);
            if (!problem.empty())
                throw ScriptError(line_, problem);
            if (o.contains("value")) {
                const std::string set = scene.set_slider(*placed, parse_number(line_, o["value"], "value"));
                if (!set.empty())
                    throw ScriptError(line_, set);
            }
            if (o.contains("gas"))
                if (const std::string refused = SceneSession::make_cylinder(*placed, o["gas"]); !refused.empty())
                    throw ScriptError(line_, refused);
        } else if (verb == "delete") {
            if (parts.size() != 2)
                throw ScriptError(line_, "delete takes the id of a body");
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            // The window cannot select the bench, so cannot delete it.
            if (&body == scene.scene().give_bench())
                throw ScriptError(line_, "the bench cannot be deleted");
            // The body and whatever it carries are gone after this, so neither the reference nor
            // their ids may be used again.
            scene.remove(body);
        } else if (verb == "tick") {
            auto o = options(line_, parts, {"n", "ms"}, {"n"});
            SceneSession& scene = need_scene();
            long long ticks = parse_count(line_, o["n"], "ticks");
            int ms = tick_ms(o);
            for (long long i = 0; i < ticks; ++i)
                scene.tick(ms);
        } else if (verb == "save" || verb == "load") {
            std::string file = file_operand(verb, content);
            SceneSession& scene = need_scene();
            // Only archive errors become script errors here; other exceptions pass through. A
            // failed load has left the old scene in place.
            try {
                if (verb == "save")
                    scene.save(file);
                else
                    scene.load(file);
            } catch (const platform::ArchiveError& error) {
                throw ScriptError(line_, "cannot " + std::string(verb) + " " + file + ": " + error.what());
            }
        } else if (verb == "picture") {
            const std::string file = file_operand(verb, content);
            SceneSession& scene = need_scene();
            const std::string problem = write_picture(scene.scene().screen_image(), picture_box(scene.scene()), file);
            if (!problem.empty())
                throw ScriptError(line_, problem);
        } else if (verb == "fill") {
            if (parts.size() != 2)
                throw ScriptError(line_, "fill takes the id of a body");
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            // read_block leaves line_ at the block's EChem line. A refusal by the body is a matter
            // of the fill line, so that number is kept for it.
            const int fill_line = line_;
            // The words of the fill line are still valid afterwards, as read_block reads into a
            // string of its own. The mixture is then handed over to the scene.
            std::unique_ptr<chemistry::Stuff> stuff = read_block("fill");
            if (const std::string problem = scene.fill(body, std::move(stuff)); !problem.empty())
                throw ScriptError(fill_line, "body " + std::string(parts[1]) + " (" + body.name + ") " + problem);
        } else if (verb == "pipe" || verb == "wire") {
            if (parts.size() != 3)
                throw ScriptError(line_, std::string(verb) + " takes two stubs, each as body.stub");
            SceneSession& scene = need_scene();
            const auto [from_body, from_stub] = stub_operand(parts[1]);
            const auto [to_body, to_stub] = stub_operand(parts[2]);
            // One command serves both kinds of stub, and the first stub named is the one the line
            // is laid from.
            const std::string problem = scene.connect(verb == "wire" ? kernel::wire_stub : kernel::pipe_stub,
                                                      from_body, from_stub, to_body, to_stub);
            if (!problem.empty())
                throw ScriptError(line_, problem);
        } else if (verb == "explode") {
            if (parts.size() < 2 || parts[1].find('=') != std::string_view::npos)
                throw ScriptError(line_, "explode takes the id of a body");
            std::vector<std::string_view> rest(parts.begin() + 1, parts.end());
            rest[0] = verb;
            auto o = options(line_, rest, {"kind"}, {});
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            // Without kind= the explosion is the weakest, 0.
            const int kind = o.contains("kind") ? parse_int(line_, o["kind"], "kind") : 0;
            if (kind < 0 || kind > 2)
                throw ScriptError(line_, "kind must be 0, 1 or 2");
            scene.explode(body, kind);
        } else if (verb == "seal" || verb == "unseal") {
            if (parts.size() != 2)
                throw ScriptError(line_, std::string(verb) + " takes the id of a body");
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            if (!scene.seal(body, verb == "seal"))
                throw ScriptError(line_, "body " + std::string(parts[1]) + " (" + body.name + ") is no vessel");
        } else if (verb == "label") {
            // Only a minimum can be tested, because words() also splits the quoted texts at their
            // blanks. The exact form is checked on the raw line below.
            if (parts.size() < 2)
                throw ScriptError(line_, "label takes the id of a body and two quoted lines");
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            // The first match is the id itself: need_body has already read it as a whole number,
            // and "label" holds no digit. In a line starting with label 3 the id is found at index
            // 6, so rest starts at index 7.
            std::string_view rest = content.substr(content.find(parts[1]) + parts[1].size());
            // Each call consumes its text from rest, so the two must stay separate statements in
            // this order. As arguments of one call their order would be unspecified and the lines
            // could swap.
            const std::string upper = quoted(rest);
            const std::string lower = quoted(rest);
            if (!trim(rest).empty())
                throw ScriptError(line_, "label takes two quoted lines and nothing after them");
            if (!scene.label(body, upper, lower))
                throw ScriptError(line_, "body " + std::string(parts[1]) + " (" + body.name + ") takes no label");
        } else if (verb == "clamp") {
            if (parts.size() != 2)
                throw ScriptError(line_, "clamp takes the id of a body");
            need_body(need_scene(), parts[1]).clamp(kernel::silent_clamp);
        } else if (verb == "contents") {
            if (parts.size() != 2)
                throw ScriptError(line_, "contents takes the id of a body");
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            const std::string report = scene.contents_report(body);
            if (report.empty())
                throw ScriptError(line_, "body " + std::string(parts[1]) + " (" + body.name + ") is no vessel");
            out_ << report << '\n';
        } else if (verb == "slider") {
            if (parts.size() != 3)
                throw ScriptError(line_, "slider takes the id of a body and a value");
            SceneSession& scene = need_scene();
            kernel::RigidBody& body = need_body(scene, parts[1]);
            const std::string problem = scene.set_slider(body, parse_number(line_, parts[2], "the slider"));
            if (!problem.empty())
                throw ScriptError(line_, problem);
        } else if (verb == "air") {
            options(line_, parts, {}, {});
            out_ << need_scene().air_report() << '\n';
        } else if (verb == "circuits") {
            options(line_, parts, {}, {});
            // Called for its check alone: circuit_reports() takes no session, so nothing else
            // would stop the command before a scene exists.
            need_scene();
            for (const std::string& report : circuit_reports())
                out_ << report << '\n';
        } else if (verb == "bodies" || verb == "mixtures" || verb == "sounds" || verb == "probes") {
            options(line_, parts, {}, {});
            SceneSession& scene = need_scene();
            // Asking for sounds uses them up: the next sounds command lists only those requested
            // since. The other three are const queries and can be repeated freely.
            const std::vector<std::string> reports = verb == "bodies"     ? scene.body_reports()
                                                     : verb == "mixtures" ? scene.mixture_reports()
                                                     : verb == "probes"   ? scene.probe_reports()
                                                                          : scene.sound_reports();
            for (const std::string& report : reports)
                out_ << report << '\n';
        } else {
            // Lets command() go on to the pointer verbs, then report, then the unknown command
            // error.
            return false;
        }
        return true;
    }

    // The mixture block after an add or fill line, SChem through EChem, read
    // by the engine's own mixture reader in strict mode: its first error (a
    // fatal error of the engine) is the block's fault and becomes a script
    // error on the line it names.
    std::unique_ptr<chemistry::Stuff> read_block(const std::string& verb)
    {
        // Two numbers are kept because two kinds of fault differ in place: a block that never
        // starts is blamed on the command, an unclosed one on its SChem line.
        int add_line = line_;
        int block_line = line_;
        std::string block;
        std::string text;
        bool started = false;
        bool closed = false;
        while (next_line(text)) {
            std::string_view content = trim(text);
            // Blank and comment lines are skipped only ahead of SChem. Once the block has begun
            // they go into it, because dropping one would shift the engine's line count against
            // the script's.
            if (!started && (content.empty() || content.front() == '#'))
                continue;
            if (!started) {
                auto first = words(content);
                if (!platform::iequals(first[0], "SChem"))
                    throw ScriptError(line_, verb + " must be followed by a mixture block beginning with SChem");
                started = true;
                block_line = line_;
            }
            // The untrimmed line is added with exactly one line break, so line n of the block is
            // the script line block_line + n - 1.
            block += text;
            block += '\n';
            if (platform::iequals(words(content).empty() ? std::string_view() : words(content)[0], "EChem")) {
                closed = true;
                break;
            }
        }
        if (!started)
            throw ScriptError(add_line, verb + " must be followed by a mixture block beginning with SChem");
        if (!closed)
            throw ScriptError(block_line, "the mixture block has no EChem line");
        std::unique_ptr<chemistry::Stuff> stuff;
        // Null until the DataFile exists, so an error raised while it is being built falls back to
        // the block's first line.
        const chemistry::DataFile* reading = nullptr;
        int first_line = block_line;
        // The handler is a shared setting, so the previous one is kept and put back on both ways
        // out. It holds reading by reference because the pointer is set only later. A warning is
        // printed and reading goes on; anything else leaves the engine's reader as an exception.
        auto previous = platform::set_message_handler(
            [&reading, first_line](platform::MessageKind kind, const std::string& message) {
                if (kind == platform::MessageKind::Warning) {
                    std::cerr << "qvlab: warning: " << message << '\n';
                    return;
                }
                int line = reading ? first_line + reading->line_number() - 1 : first_line;
                throw ScriptError(line, "bad mixture block: " + message);
            });
        try {
            // The End line comes after the block's own lines, so it does not disturb their
            // numbers.
            chemistry::DataFile in(chemistry::DataSource::in_memory("script", block + "End\n"),
                                   chemistry::DataFile::Mode::strict);
            reading = &in;
            // Takes the opening word first, so that the Stuff constructor starts reading behind
            // it.
            in.read_identifier();
            stuff = std::make_unique<chemistry::Stuff>(in, 0.0);
        } catch (...) {
            // By now the DataFile is destroyed and reading points nowhere valid, so the handler
            // has to be replaced before another message can reach it.
            platform::set_message_handler(previous);
            throw;
        }
        platform::set_message_handler(previous);
        return stuff;
    }

    std::istream& script_;
    std::ostream& out_;
    LabSession session_;
    // Null until the first scene line; commands reach it through need_scene().
    std::unique_ptr<SceneSession> scene_;
    int line_ = 0;
    // The lines of the repeats being run, the innermost last.
    struct Replay {
        // Not owned: the vector lives in the repeat() call that pushed this entry.
        const std::vector<std::pair<int, std::string>>* lines;
        // Index of the next line to hand out; equal to the number of lines when the pass is over.
        std::size_t next;
    };
    std::vector<Replay> replays_;
};

}  // namespace

// Returns 0 when the whole script ran and 2 after a script error, whose text goes to err. Other
// exceptions are left to the caller. Reports written before the error remain in out.
int run_script(std::istream& script, std::ostream& out, std::ostream& err)
{
    try {
        ScriptRunner(script, out).run();
    } catch (const ScriptError& error) {
        err << "qvlab: " << error.what() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace qvlab
