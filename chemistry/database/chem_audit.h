#pragma once
// The reaction audit: named sets of substances ("Acid", "Metal", "Carbonate"),
// the substances that belong to each, and the audited reaction types ("Metal +
// Water", "Acid + Alkali"). An equation whose reactants fall into an audited pair
// of sets is shown as verified. Read from the `=Audit` block of "chems.kmf":
//
//     =Sets n                 then n lines  =Set "name"
//     =Setmembers m           then m lines  =Member "key" "set name"
//     =AuditedReactions k     then k lines  =AR "A + B"
//
// Member keys are formulas in display markup with their phase, as "H_2!O[l]".

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace chemistry {

class DataFile;

class ChemAudit {
public:
    // Reads the block after `=Audit`; errors are reported and reading goes on.
    explicit ChemAudit(DataFile& file);

    // Whether two different sets of the keys (with "Heat" and "Water" for the
    // flags) form an audited reaction type, in either order, in any letter case.
    bool is_audited(std::span<const std::string> keys, bool heat, bool water) const;

    // Appends to `audit_names` every audited type that two different sets of the
    // formulas (with "Heat" for the flag) form, letter case counting, unless it
    // is there already.
    void collect_audited(std::span<const std::string> formulas, bool heat,
                         std::vector<std::string>& audit_names) const;

    const std::vector<std::string>& set_names() const { return set_names_; }
    const std::map<std::string, std::vector<std::string>>& memberships() const { return memberships_; }
    const std::vector<std::string>& audited_reactions() const { return audited_reactions_; }

private:
    void read_sets(DataFile& file);
    void read_members(DataFile& file);
    void read_audited_reactions(DataFile& file);
    // The sets of the keys in order of first appearance, without repeats.
    std::vector<std::string> sets_of(std::span<const std::string> keys, bool heat, bool water) const;

    std::vector<std::string> set_names_;
    // For each member key, the names of its sets in the order read.
    std::map<std::string, std::vector<std::string>> memberships_;
    std::vector<std::string> audited_reactions_;
};

// The database's audit; null until `=Audit` is read.
extern std::unique_ptr<ChemAudit> chem_audit;

}  // namespace chemistry
