// The window's tests run without a display unless one is asked for, so that
// listing them at build time needs none either.

#include <clocale>
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "chemistry/database/laboratory.h"
#include "support/message_capture.h"

namespace {

// The laboratory the first document builds lives until the program ends.
class LaboratoryLifetime : public testing::Environment {
public:
    void TearDown() override { delete chemistry::the_laboratory; }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    test_support::install_test_message_handler();
    testing::AddGlobalTestEnvironment(new LaboratoryLifetime);
    return RUN_ALL_TESTS();
}
