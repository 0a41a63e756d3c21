#pragma once
// What the "Edit Recording" dialog asks of the document whose movie it edits.
// The dialog ends with play_result (play on, stopping at annotations) or
// record_result (record on from here); anything else leaves the movie as it
// is. Points are relative to the main window, as a movie's mouse points are.

#include <cstdint>
#include <string>

class QWidget;

namespace ui {

class CAnnotationMsg;

class MovieEditorHost {
public:
    static constexpr int play_result = 1024;
    static constexpr int record_result = 1025;

    virtual ~MovieEditorHost() = default;
    // The annotation at the movie's annotation cursor, null when none.
    virtual const CAnnotationMsg* annotation_at_cursor() const = 0;
    virtual void rewind_movie() = 0;
    virtual void wind_to_end() = 0;
    virtual void annotate(const std::string& text, int x, int y, std::uint16_t show) = 0;
    // Save to the document's file, asking for a name when it has none.
    virtual void save_movie_document() = 0;
    // The window annotation points are relative to.
    virtual QWidget* movie_frame() const = 0;
};

}  // namespace ui
