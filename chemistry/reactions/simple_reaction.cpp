#include "chemistry/reactions/simple_reaction.h"

#include "chemistry/constants.h"
#include "chemistry/database/named_objects.h"

namespace chemistry {

namespace {

enum Keyword {
    keyword_t_min = 1,
    keyword_t_max = 2,
    keyword_r21_min = 3,
    keyword_r21_max = 4,
    keyword_r31_min = 5,
    keyword_r31_max = 6,
    keyword_oxygen = 7,
    keyword_max_oxygen = 8,
    keyword_ph_max = 9,
    keyword_ph_min = 10,
    keyword_max_water = 11,
    keyword_max_alcohol = 12,
    keyword_none = 13,
    keyword_plop = 14,
    keyword_explosion = 15,
    keyword_flame = 16,
    keyword_end = 17,
};

// One table for the parameters and the effect.
constexpr Choice keywords[] = {
    {"Tmin", keyword_t_min},           {"Tmax", keyword_t_max},
    {"R21min", keyword_r21_min},       {"R21max", keyword_r21_max},
    {"R31min", keyword_r31_min},       {"R31max", keyword_r31_max},
    {"Oxygen", keyword_oxygen},        {"Maxox", keyword_max_oxygen},
    {"pHmin", keyword_ph_min},         {"pHmax", keyword_ph_max},
    {"Maxwater", keyword_max_water},   {"Maxalcohol", keyword_max_alcohol},
    {"None", keyword_none},            {"Plop", keyword_plop},
    {"Explosion", keyword_explosion},  {"Flame", keyword_flame},
    {"End", keyword_end},
};

// The limits left at these defaults mean the line gave no solubility line.
constexpr double unset_least_ratio = 0.0001;
constexpr double unset_greatest_ratio = 1000.0;

}  // namespace

SimpleReaction::SimpleReaction(DataFile& file)
{
    const int errors_before = file.error_count();
    read_equation(file);
    if (!valid)
        return;
    kind = ReactionKind::simple;
    if (!read_parameters(file) || !read_conditions(file))
        return;
    read_effect(file);
    check_line(file, errors_before);
}

bool SimpleReaction::read_parameters(DataFile& file)
{
    double* fields[] = {nullptr,      &t_min,      &t_max,      &r21_min,   &r21_max,
                        &r31_min,     &r31_max,    &oxygen_min, &oxygen_max, &ph_max,
                        &ph_min,      &water_max,  &alcohol_max};
    for (;;) {
        int code = file.read_choice(keywords);
        if (code == keyword_end)
            return true;
        if (code < keyword_t_min || code > keyword_max_alcohol) {
            // An unknown word has been reported by the choice itself; an effect
            // word here means the line lacks its End.
            if (code > 0)
                file.error("End expected after the reaction parameters");
            invalidate(file);
            return false;
        }
        const int errors_before = file.error_count();
        double value = file.read_float();
        if (file.error_count() != errors_before) {
            invalidate(file);
            return false;
        }
        if (code == keyword_t_min || code == keyword_t_max)
            value += celsius_offset;
        *fields[code] = value;
    }
}

const char* SimpleReaction::missing_parameter(char letter) const
{
    switch (letter) {
    case 'A':
        return t_min != 0.0 ? nullptr : "Tmin not set";
    case 'S':
        return t_max != 0.0 ? nullptr : "Tmax not set";
    case 'G':
        return ph_max >= -10.0 ? nullptr : "pHmax not specified";
    case 'H':
        return ph_min <= 50.0 ? nullptr : "pHmin not specified";
    case 'I':
        return oxygen_min >= 0.01 ? nullptr : "oxygen level not specified";
    case 'T':
        return oxygen_max >= 0.01 ? nullptr : "oxygen level not specified";
    case 'J':
        return r21_min >= 0.0002 ? nullptr : "minimum R21 ratio not specified";
    case 'K':
        return r21_max <= 500.0 ? nullptr : "maximum R21 ratio not specified";
    case 'L':
        return r31_min >= 0.0002 ? nullptr : "minimum R31 ratio not specified";
    case 'M':
        return r31_max <= 500.0 ? nullptr : "maximum R31 ratio not specified";
    case 'Q':
        return water_max != 0.0 ? nullptr : "water fraction not specified";
    case 'R':
        return alcohol_max != 0.0 ? nullptr : "alcohol fraction not specified";
    case 'U':
    case 'V':
    case 'W':
        if (r21_min == unset_least_ratio || r31_min == unset_least_ratio || r21_max == unset_greatest_ratio ||
            r31_max == unset_greatest_ratio)
            return "Solubilities not specified";
        return nullptr;
    case '+':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'N':
    case 'O':
    case 'P':
        return nullptr;
    default:
        return "bad condition statement";
    }
}

bool SimpleReaction::read_conditions(DataFile& file)
{
    conditions.clear();
    for (;;) {
        char c = file.take_char();
        if (c == ' ' || c == '\t')
            continue;
        if (c == '.') {
            conditions += c;
            return true;
        }
        if (const char* message = missing_parameter(c)) {
            reject(file, "%s", message);
            return false;
        }
        conditions += c;
    }
}

void SimpleReaction::read_effect(DataFile& file)
{
    switch (file.read_choice(keywords)) {
    case keyword_none:
        effect = ReactionEffect::none;
        return;
    case keyword_plop:
        effect = ReactionEffect::plop;
        return;
    case keyword_explosion:
        effect = ReactionEffect::explosion;
        return;
    case keyword_flame: {
        effect = ReactionEffect::flame;
        const NamedObject* colour = find_named_entry(file.read_constant());
        if (!colour || colour->kind != NamedKind::colour) {
            reject(file, "Could not read flame colour");
            return;
        }
        flame_colour = Colour::from_packed(*static_cast<const std::uint32_t*>(colour->value.get()));
        return;
    }
    default:
        reject(file, "Bad reaction descriptor");
        return;
    }
}

}  // namespace chemistry
