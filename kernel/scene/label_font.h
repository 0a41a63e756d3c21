#pragma once
// The laboratory's label font record. Only its height has an effect: it is
// the height a label line keeps when none is given. The other fields are read
// from the laboratory file's `DLabelFont` line and kept.
//
//     DLabelFont height width weight italic underline strike-out "face"
//
// weight is a word of the usual font-weight names ("Normal", "Bold", …), the
// three switches "True" or "False".

#include <string>

namespace chemistry {
class DataFile;
}

namespace kernel {

struct LabelFontRecord {
    int height = 14;
    int width = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    std::string face = "Ariel";
};

extern LabelFontRecord label_font;

void init_label_font();
void read_label_font(chemistry::DataFile& in);
void release_label_font_face();

}  // namespace kernel
