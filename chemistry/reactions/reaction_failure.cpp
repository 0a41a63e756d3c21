#include "chemistry/reactions/reaction_failure.h"

#include <map>

#include "platform/messages.h"

namespace chemistry {

namespace {

std::map<std::string, int, std::less<>> reported;

}  // namespace

void report_reaction_failure(std::string_view message)
{
    auto it = reported.find(message);
    if (it != reported.end()) {
        ++it->second;
        return;
    }
    reported.emplace(std::string(message), 1);
    warning("%s; the reaction is skipped", message);
}

int reaction_failure_count(std::string_view message)
{
    auto it = reported.find(message);
    return it == reported.end() ? 0 : it->second;
}

void reset_reaction_failures()
{
    reported.clear();
}

}  // namespace chemistry
