#pragma once
// A button of the toolbox, read from a reagent group of the laboratory
// definition. It knows its place on the toolbox page, its picture and caption,
// its bubble, and the laboratory prototype it stands for; dragged into the
// laboratory, create_body builds the body at the pointer.
//
// Every button begins
//     =BPos x y "picture"       picture: "s<height>w<width>", "s22w180"
//     =Name "caption"           not written when it begins with "Null"
//     =IPos x y "icon"
//     =Bubble "text"  =Group "name"  =ReagentType "kind"
// and goes on with its own statements.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/geometry/point.h"

class QFont;
class QPainter;
class QPoint;
class QRect;

namespace chemistry {
class DataFile;
}

namespace kernel {
class RigidBody;
class VariableThings;
}  // namespace kernel

namespace ui {

class ToolboxHost;

struct ButtonSize {
    int height = 0;
    int width = 0;
    friend bool operator==(const ButtonSize&, const ButtonSize&) = default;
};

// The size a picture name gives, or none when it gives none.
std::optional<ButtonSize> button_size(std::string_view picture_name);

class ResourceButton {
public:
    enum State : int { released = 0, pressed = 1, disabled = 2 };

    static constexpr std::size_t most_picture_name = 7;
    static constexpr std::size_t most_icon_name = 19;
    // Fewer free palette slots than this and nothing more is built.
    static constexpr int least_free_slots = 50;

    explicit ResourceButton(chemistry::DataFile& in);
    virtual ~ResourceButton() = default;
    ResourceButton(const ResourceButton&) = delete;
    ResourceButton& operator=(const ResourceButton&) = delete;

    // The body built with its reference point at the laboratory point, or
    // null when nothing was built.
    virtual kernel::RigidBody* create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host) = 0;

    // Inside the rectangle (edges included) of a button that can be pressed.
    bool contains(kernel::Point2D p) const;
    // Pressed or released, and drawn so in the toolbox window at once.
    void set_pressed(bool on, ToolboxHost& view);
    // The state the button is drawn in: a condenser button while the scene
    // holds a condenser, a bottle while the chosen concentration is beyond
    // what dissolves, a dummy always, are disabled.
    State update_state(const kernel::VariableThings& scene, const ToolboxHost& host);
    // Draws the button in its state into the toolbox window scrolled to
    // scroll: its picture (the name + "r", or + "p" pressed) and icon with
    // their background in the button face, and the caption, embossed when
    // disabled. With a clip whose right edge is 1 or more, only a button that
    // meets it is drawn.
    void draw(QPainter& painter, const QPoint& scroll, const QRect& clip, const QFont& font,
              const kernel::VariableThings& scene, const ToolboxHost& host);
    // Registers or removes the bubble; with split, the bubble "name (formula)"
    // shows the words or the formula as the host asks.
    void set_tool_tip(bool show, int scroll_x, int scroll_y, ToolboxHost& host, bool split);

    State give_state() const { return state; }
    ButtonSize give_size() const { return size; }
    kernel::Point2D give_position() const { return position; }
    const std::string& give_prototype_name() const { return prototype_name; }
    const std::string& give_caption() const { return caption; }
    const std::string& give_bubble() const { return bubble; }
    const std::string& give_picture_name() const { return picture_name; }
    const std::string& give_icon_name() const { return icon_name; }
    double give_maximum_concentration() const { return maximum_concentration; }
    int give_tool_tip_id() const { return tool_tip_id; }

protected:
    // The laboratory's prototype of the name, checked when the button is read.
    static const kernel::RigidBody* find_prototype(std::string_view name);
    void read_prototype_name(chemistry::DataFile& in);
    // The prototype a bottle or glassware button builds from: with option_c
    // 0 the one named with a "p" when the laboratory has it, else its own.
    const kernel::RigidBody* prototype_for(const ToolboxHost& host) const;
    // Whether the palette has room for another body; tells the user when not.
    static bool room_for_a_body(ToolboxHost& host);
    // Places a body built from the button at the pointer, with the picture of
    // its scale (its name + "_scalebmp") when the laboratory has one, and for
    // a tile icon ("wtile") the body picture of that tile: lifted with the
    // pointer when it lands on another body, else set down. False (the body
    // refused and deleted) when the palette is full.
    bool place_body(std::unique_ptr<kernel::RigidBody> body, int x, int y, int dx, kernel::VariableThings& scene,
                    ToolboxHost& host);
    // Joins the scene as the current body, lifted with "chink" when it lands
    // on another body.
    static void hand_to_scene(kernel::RigidBody& body, kernel::VariableThings& scene);

    kernel::Point2D position;
    std::string picture_name;
    std::string icon_name;
    kernel::Point2D icon_position;
    ButtonSize size;
    std::string caption;
    std::string bubble;
    State state = released;
    std::string group;
    std::string reagent_type;
    int tool_tip_id = 0;
    std::string prototype_name;
    double maximum_concentration = 0.0;
    bool always_disabled = false;
};

// Reads the button that the item keyword begins; a keyword of no button is a
// data-file error.
std::unique_ptr<ResourceButton> read_resource_button(std::string_view keyword, chemistry::DataFile& in);

}  // namespace ui
