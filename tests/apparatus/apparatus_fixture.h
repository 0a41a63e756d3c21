#pragma once
// The whole laboratory with the apparatus installed, and qvlab's headless scene
// with its bench to place glassware in and fill.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apparatus/contents/incomp.h"
#include "apparatus/services/lab_services.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"
#include "tools/qvlab/scene_session.h"

namespace apparatus::test {

// A mixture block SChem … EChem of the data form; a gas's amounts are
// fractions of its volume (cm³).
inline std::unique_ptr<chemistry::Stuff> mixture(const std::string& block, double gas_volume = 0.0)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("test", block + "End\n"), chemistry::DataFile::Mode::strict);
    in.read_identifier();
    return std::make_unique<chemistry::Stuff>(in, gas_volume);
}

inline std::unique_ptr<chemistry::Stuff> water(double cm3, int celsius = 25)
{
    return mixture("SChem\n=Temp " + std::to_string(celsius) + "\n=Spec H2O[l] " + std::to_string(cm3) + "\nEChem\n");
}

class ApparatusLab : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kernel::palette_manager.create_palette();
        installation = new ApparatusInstallation;
        laboratory = &kernel::ensure_laboratory(apparatus_laboratory_hooks());
    }
    static void TearDownTestSuite()
    {
        delete laboratory;
        laboratory = nullptr;
        delete installation;
        installation = nullptr;
    }

    // A clone of the prototype with its template origin at (x, y).
    Vessel& place(const char* name, int x = 400, int y = 120, int angle = 0)
    {
        auto* vessel = dynamic_cast<Vessel*>(session->place(name, x, y, angle));
        EXPECT_NE(vessel, nullptr) << name;
        return *vessel;
    }

    void fill(Vessel& vessel, const chemistry::Stuff& stuff) { vessel.add_stuff(stuff.volume, stuff, 0); }

    std::unique_ptr<qvlab::SceneSession> session = std::make_unique<qvlab::SceneSession>();

    static inline ApparatusInstallation* installation = nullptr;
    static inline chemistry::Laboratory* laboratory = nullptr;
};

}  // namespace apparatus::test
