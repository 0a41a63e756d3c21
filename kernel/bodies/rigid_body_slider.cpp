// The slider some bodies carry (the heater's temperature, the battery's
// voltage, burner and tap settings): drawn into the body's image in the part
// that frames it, and moved by dragging its knob along a 20-step track.

#include <algorithm>
#include <cctype>

#include "kernel/bodies/rigid_body.h"
#include "platform/messages.h"

namespace kernel {

const std::array<int, 26> temperature_steps = {25,  26,  27,  29,  31,  34,  37,  45,  55,  67,  81,  97,  115,
                                               135, 157, 181, 207, 235, 265, 297, 331, 367, 405, 445, 487, 531};
int knob_last_position = -1;

// The heater's slider runs over 25 … 525, 0.05 steps per unit above 25.
int temperature_step(double slider_value)
{
    const double step = (slider_value - 25.0) * 0.05;
    if (!(step >= 0.0))
        return 0;
    return std::min(static_cast<int>(std::min(step, 1000.0)), static_cast<int>(temperature_steps.size()) - 1);
}

namespace {

constexpr int track_steps = 20;
constexpr int knob_size = 14;
constexpr std::uint8_t black_index = 0;
constexpr int arrow_dash = 255;
constexpr int arrow_tip_dash = 5;

double temperature_in_unit(double slider_value, int unit)
{
    const double celsius = temperature_steps[static_cast<std::size_t>(temperature_step(slider_value))];
    if (unit == 1)
        return celsius;
    if (unit == 0)
        return celsius + 273.0;
    return celsius * 1.8 + 32.0;
}

int width_of(std::string_view text)
{
    return IndexedImage::text_extent(text).cx;
}

}  // namespace

bool is_slider_format(std::string_view format)
{
    int real_conversions = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i++] != '%')
            continue;
        if (i < format.size() && format[i] == '%') {
            ++i;
            continue;
        }
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.')
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        while (i < format.size() && std::string_view("hlLjzt").find(format[i]) != std::string_view::npos)
            ++i;
        if (i >= format.size() || std::string_view("fFeEgG").find(format[i]) == std::string_view::npos)
            return false;
        ++i;
        ++real_conversions;
    }
    return real_conversions == 1;
}

std::string format_slider_value(std::string_view format, double value)
{
    if (!is_slider_format(format))
        return {};
    return platform::format_message(format, {value});
}

std::string format_temperature_display(std::string_view format, double slider_value, int temperature_unit)
{
    std::string text = format_slider_value(format, temperature_in_unit(slider_value, temperature_unit));
    if (!text.empty() && temperature_unit != 1)
        text.back() = temperature_unit == 0 ? 'K' : 'F';
    return text;
}

int RigidBody::knob_step() const
{
    // A range of zero width, or a value from outside the range, keeps the knob
    // on the track.
    if (slider_max == slider_min)
        return 0;
    const double k = (slider_value - slider_min) / (slider_max - slider_min) * track_steps;
    if (!(k >= 0.0))
        return 0;
    return static_cast<int>(std::min(k, static_cast<double>(track_steps)));
}

Rectangle RigidBody::give_slider_rect() const
{
    const int x = bounds.min_x + knob_offset.x;
    const int y = bounds.min_y + knob_offset.y;
    return Rectangle::of({x, y, x + knob_size, y + knob_size});
}

void RigidBody::draw_caption(int x, int y, std::string_view text)
{
    image->draw_text(x, y, text, 0, width_of(text), *interface_font, false);
}

void RigidBody::draw_slider()
{
    if (!image || slider_part <= 0 || slider_part >= part_count)
        return;
    shift_to(0, 0);
    BoundingBox frame;
    parts[slider_part]->extend_rect(frame);
    if (slider_style & slider_horizontal)
        draw_horizontal_slider(frame.min_x + 4, frame.min_y + 4);
    else
        draw_vertical_slider(frame.min_x + 4, frame.min_y + 4);
    shift_back(0, 0);
}

void RigidBody::draw_horizontal_slider(int x, int y)
{
    const int y0 = y;
    if (slider_style & slider_show_texts) {
        draw_caption(x, (slider_style & slider_show_arrow) ? y + 10 : y + 2, slider_text_low);
        x += width_of(slider_text_low);
    }
    if (slider_style & slider_show_arrow) {
        image->draw_line(x, y + 4, x + 39, y + 4, black_index, 1, arrow_dash);
        image->draw_line(x + 39, y + 4, x + 36, y + 7, black_index, 1, arrow_dash);
        image->draw_line(x + 39, y + 4, x + 36, y, black_index, 1, arrow_dash);
        y += 8;
    }
    if (slider_hb_bitmap)
        image->draw_sprite(x, y, *slider_hb_bitmap);
    if (slider_h_bitmap)
        image->draw_sprite(x, y + 5, *slider_h_bitmap);
    knob_offset = {x + knob_step() + 3, y};
    if (const IndexedImage* knob = knob_grabbed ? button_pressed_bitmap.get() : button_bitmap.get())
        image->draw_sprite(knob_offset.x, knob_offset.y, *knob);
    if (slider_style & slider_show_value) {
        const std::string text = format_slider_value(slider_format, slider_value);
        const int width = width_of(text);
        image->draw_text(x + 20, y + 14, std::string(13, ' '), 0, width, *interface_font, false);
        image->draw_text(x + 20, y + 14, text, 0, width, *interface_font, false);
    }
    if (slider_style & slider_show_texts)
        draw_caption(x + 42, y0 + 2, slider_text_high);
}

void RigidBody::draw_vertical_slider(int x, int y)
{
    if (slider_style & slider_show_texts) {
        draw_caption(x, y + 25, slider_text_high);
        draw_caption(x, y, slider_text_low);
        x += std::max(width_of(slider_text_low), width_of(slider_text_high));
    }
    if (slider_style & slider_show_arrow) {
        image->draw_line(x + 4, y, x + 4, y + 39, black_index, 1, arrow_dash);
        image->draw_line(x + 4, y + 39, x + 1, y + 36, black_index, 1, arrow_dash);
        image->draw_line(x + 4, y + 39, x + 7, y + 36, black_index, 1, arrow_tip_dash);
        x += 8;
    }
    if (slider_vb_bitmap)
        image->draw_sprite(x, y, *slider_vb_bitmap);
    if (slider_v_bitmap)
        image->draw_sprite(x + 5, y, *slider_v_bitmap);
    knob_offset = {x, y + knob_step() + 3};
    if (const IndexedImage* knob = knob_grabbed ? button_pressed_bitmap.get() : button_bitmap.get())
        image->draw_sprite(knob_offset.x, knob_offset.y, *knob);
    x += 15;
    // The temperature display needs the document's unit and its rich-text
    // layout; a scene without a document shows none.
    const BodyDocument* document = scene ? scene->document() : nullptr;
    if (!(slider_style & slider_show_value) || !document)
        return;
    const int unit = document->temperature_unit();
    const std::string text = format_temperature_display(slider_format, slider_value, unit);
    image->draw_text(x + 8, y + 8, std::string(12, ' '), 0, width_of(text), *interface_font, false);
    const int indent = temperature_in_unit(slider_value, unit) < 100.0 ? 12 : 8;
    if (const auto rich = document->make_rich_text(text))
        image->draw_rich_text(x + indent, y + 8, *rich);
}

void RigidBody::start_slider_drag(Point2D p)
{
    knob_grab = p;
    if (slider_style & slider_horizontal)
        knob_grab.x -= knob_step();
    else
        knob_grab.y -= knob_step();
    knob_grabbed = 1;
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
        scene->add_dirty_rect(bounds);
    }
}

void RigidBody::drag_slider(Point2D p)
{
    const int along = (slider_style & slider_horizontal) ? p.x - knob_grab.x : p.y - knob_grab.y;
    const int position = std::clamp(along, 0, track_steps);
    if (position == knob_last_position)
        return;
    knob_last_position = position;
    slider_value = ((track_steps - position) * slider_min + position * slider_max) * 0.05;
    BodyDocument* document = scene ? scene->document() : nullptr;
    if (document)
        document->remove_handle(*this, false);
    draw_slider();
    if (document)
        document->add_handle(give_slider_rect(), *this);
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
        scene->add_dirty_rect(bounds);
    }
}

void RigidBody::end_slider_drag(Point2D)
{
    knob_grabbed = 0;
    if (!scene)
        return;
    if (BodyDocument* document = scene->document())
        document->forget_active_handle();
    scene->queue_rebuild(*this);
    scene->queue_paint(*this);
}

}  // namespace kernel
