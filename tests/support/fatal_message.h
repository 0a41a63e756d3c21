#pragma once
// The text of the fatal error that a call raises, or an empty text when it
// returns normally.

#include <string>

#include "platform/messages.h"

namespace test_support {

template <class F>
std::string fatal_message(F&& call)
{
    try {
        call();
    } catch (const platform::FatalError& e) {
        return e.what();
    }
    return {};
}

}  // namespace test_support
