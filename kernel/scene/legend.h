#pragma once
// A text note the user places on the bench. Its text is kept in the rich-text
// notation: "!" normal, "_" subscript, "^" superscript, a backslash a new line
// and "%%" a percent sign, so a user types a formula such as "H_2!O" directly.
// Notes sit on a 16-pixel grid.

#include <string>
#include <string_view>

#include "kernel/scene/background_object.h"

namespace kernel {

class VariableThings;

class Legend : public BackgroundObject {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int grid = 16;

    // The text as the user typed it; it is converted to the notation.
    Legend(int x, int y, std::string_view typed_text, VariableThings* scene);

    // Snaps to the grid and moves the box with the note.
    void move_to(int new_x, int new_y);
    // The text as the user would type it again, for the edit dialog.
    std::string give_edit_text() const;

    BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) override;
    bool is_active() const override { return true; }
    // With text editing on, takes the note out of the background for moving or
    // editing; the scene holds it meanwhile.
    bool pick(Point2D point, int key_flags) override;

    int give_x() const { return x; }
    int give_y() const { return y; }
    const std::string& give_text() const { return text; }

    void store(platform::ArchiveWriter& out) const override;
    // A text the notation's parser would refuse is a damaged document.
    void load(platform::ArchiveReader& in) override;

private:
    Legend();

    int x = 0;
    int y = 0;
    std::string text;
    VariableThings* scene = nullptr;
};

}  // namespace kernel
