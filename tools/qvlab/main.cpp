// qvlab: runs the chemistry engine and the embedded database without a window,
// driven by a script (README.md).

#include <fstream>
#include <iostream>
#include <string_view>

#include "chemistry/laboratory.h"
#include "chemistry/reaction.h"
#include "chemistry/well_known_species.h"
#include "tools/qvlab/lab_session.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qvlab SCRIPT   (\"-\" reads the script from standard input)\n";
        return 2;
    }
    std::string_view path = argv[1];
    std::ifstream file;
    if (path != "-") {
        file.open(argv[1]);
        if (!file) {
            std::cerr << "qvlab: cannot open " << path << '\n';
            return 2;
        }
    }
    chemistry::Laboratory lab("min.kmf");
    // The laboratory resolves its well-known species and water reactions as it
    // is built; a database read alone needs them here.
    if (!chemistry::water_liquid) {
        chemistry::resolve_well_known_species();
        chemistry::build_water_reactions();
        chemistry::resolve_late_well_known_species();
    }
    return qvlab::run_script(path == "-" ? std::cin : file, std::cout, std::cerr);
}
