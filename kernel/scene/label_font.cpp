#include "kernel/scene/label_font.h"

#include "chemistry/database/data_file.h"

namespace kernel {

LabelFontRecord label_font;

namespace {

constexpr chemistry::Choice weights[] = {
    {"Thin", 100},      {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300},     {"Normal", 400},
    {"Regular", 400},   {"Medium", 500},     {"SemiBold", 600},   {"DemiBold", 600},  {"Bold", 700},
    {"ExtraBold", 800}, {"UltraBold", 800},  {"Black", 900},      {"Heavy", 900},
};

bool read_switch(chemistry::DataFile& in)
{
    return in.read_bool() == 1;
}

}  // namespace

void init_label_font()
{
    label_font = LabelFontRecord{};
}

void read_label_font(chemistry::DataFile& in)
{
    LabelFontRecord record;
    record.height = in.read_int();
    record.width = in.read_int();
    record.weight = in.read_choice(weights);
    record.italic = read_switch(in);
    record.underline = read_switch(in);
    record.strike_out = read_switch(in);
    record.face = in.read_string_copy();
    label_font = std::move(record);
}

void release_label_font_face()
{
    label_font.face.clear();
}

}  // namespace kernel
