#pragma once
// Tests run with a message handler that throws FatalError for fatal errors and
// records warnings, so a test can check either message.

#include <string>
#include <vector>

#include "platform/messages.h"

namespace test_support {

// Warnings raised since the last clear, oldest first.
std::vector<std::string>& warnings();

void install_test_message_handler();

}  // namespace test_support
