#include <gtest/gtest.h>

#include "support/message_capture.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    test_support::install_test_message_handler();
    return RUN_ALL_TESTS();
}
