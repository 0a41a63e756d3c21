#include "fuzz/fatal_abort.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/messages.h"

void abort_on_fatal_messages()
{
    platform::set_message_handler([](platform::MessageKind kind, const std::string& message) {
        if (kind == platform::MessageKind::Fatal) {
            std::fprintf(stderr, "fatal error: %s\n", message.c_str());
            std::abort();
        }
    });
}
