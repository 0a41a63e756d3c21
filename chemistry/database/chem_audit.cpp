#include "chemistry/database/chem_audit.h"

#include <algorithm>

#include "chemistry/database/data_file.h"
#include "platform/text.h"

namespace chemistry {

std::unique_ptr<ChemAudit> chem_audit;

namespace {

void add_once(std::vector<std::string>& list, const std::string& text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

}  // namespace

ChemAudit::ChemAudit(DataFile& file)
{
    read_sets(file);
    read_members(file);
    read_audited_reactions(file);
}

void ChemAudit::read_sets(DataFile& file)
{
    if (const auto& word = file.read_identifier(); !platform::iequals(word, "=Sets"))
        file.error("Unknown word %s in audit", word);
    int count = file.read_int();
    for (int i = 0; i < count; ++i) {
        if (const auto& word = file.read_identifier(); platform::iequals(word, "=Set"))
            set_names_.push_back(file.read_string_copy());
        else
            file.error("Bad set identifier %s in set", word);
    }
}

void ChemAudit::read_members(DataFile& file)
{
    if (const auto& word = file.read_identifier(); !platform::iequals(word, "=Setmembers")) {
        file.error("unknown word %s in audit", word);
        return;
    }
    int count = file.read_int();
    for (int i = 0; i < count; ++i) {
        if (const auto& word = file.read_identifier(); !platform::iequals(word, "=Member")) {
            file.error("Bad member identifier %s in set", word);
            continue;
        }
        auto key = file.read_string_copy();
        auto set = file.read_string_copy();
        if (std::find(set_names_.begin(), set_names_.end(), set) == set_names_.end())
            file.error("Member belongs to non-existent set");
        else
            memberships_[key].push_back(std::move(set));
    }
}

void ChemAudit::read_audited_reactions(DataFile& file)
{
    if (const auto& word = file.read_identifier(); !platform::iequals(word, "=AuditedReactions"))
        file.error("Unknown word %s in audit", word);
    int count = file.read_int();
    for (int i = 0; i < count; ++i) {
        if (const auto& word = file.read_identifier(); platform::iequals(word, "=AR"))
            audited_reactions_.push_back(file.read_string_copy());
        else
            file.error("Bad set identifier %s in set", word);
    }
}

std::vector<std::string> ChemAudit::sets_of(std::span<const std::string> keys, bool heat, bool water) const
{
    std::vector<std::string> sets;
    if (heat)
        sets.push_back("Heat");
    if (water)
        add_once(sets, "Water");
    for (const auto& key : keys)
        if (auto found = memberships_.find(key); found != memberships_.end())
            for (const auto& set : found->second)
                add_once(sets, set);
    return sets;
}

bool ChemAudit::is_audited(std::span<const std::string> keys, bool heat, bool water) const
{
    auto sets = sets_of(keys, heat, water);
    for (std::size_t j = 0; j < sets.size(); ++j)
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (i == j)
                continue;
            auto pair = sets[j] + " + " + sets[i];
            for (const auto& audited : audited_reactions_)
                if (platform::iequals(pair, audited))
                    return true;
        }
    return false;
}

void ChemAudit::collect_audited(std::span<const std::string> formulas, bool heat,
                                std::vector<std::string>& audit_names) const
{
    auto sets = sets_of(formulas, heat, false);
    for (std::size_t j = 0; j < sets.size(); ++j)
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (i == j)
                continue;
            auto pair = sets[j] + " + " + sets[i];
            for (const auto& audited : audited_reactions_)
                if (pair == audited)
                    add_once(audit_names, audited);
        }
}

}  // namespace chemistry
