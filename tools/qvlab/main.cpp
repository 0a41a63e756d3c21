// qvlab: runs the chemistry engine and the embedded database without a window,
// driven by a script (README.md).

#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>

#include "apparatus/services/lab_services.h"
#include "chemistry/database/laboratory.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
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
    // The whole laboratory, as a document would find it: scenes need its
    // prototypes and bench, whose pictures take the palette's colours.
    kernel::palette_manager.create_palette();
    const apparatus::ApparatusInstallation apparatus;
    const std::unique_ptr<chemistry::Laboratory> lab(
        &kernel::ensure_laboratory(apparatus::apparatus_laboratory_hooks()));
    return qvlab::run_script(path == "-" ? std::cin : file, std::cout, std::cerr);
}
