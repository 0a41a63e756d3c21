#include "chemistry/mixture/retired_stuff.h"

#include <vector>

#include "chemistry/mixture/stuff.h"

namespace chemistry {

namespace {

std::vector<std::unique_ptr<Stuff>> retired;

}  // namespace

void retire_stuff(std::unique_ptr<Stuff> stuff)
{
    if (stuff)
        retired.push_back(std::move(stuff));
}

int retired_stuff_count()
{
    return static_cast<int>(retired.size());
}

void free_retired_stuff()
{
    retired.clear();
}

}  // namespace chemistry
