#include "support/message_capture.h"

namespace test_support {

std::vector<std::string>& warnings()
{
    static std::vector<std::string> list;
    return list;
}

void install_test_message_handler()
{
    platform::set_message_handler([](platform::MessageKind kind, const std::string& message) {
        if (kind == platform::MessageKind::Fatal)
            throw platform::FatalError(message);
        warnings().push_back(message);
    });
}

}  // namespace test_support
