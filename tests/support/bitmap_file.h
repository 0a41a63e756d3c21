#pragma once
// The bytes of a small 8-bit bitmap file of one grey, for tests that give the
// laboratory a picture of their own under a resource name.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

inline std::vector<unsigned char> bitmap_file(int width, int height)
{
    const std::size_t row = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    std::vector<unsigned char> file(54, 0);
    const auto put32 = [&file](std::size_t at, std::uint32_t value) {
        for (std::size_t k = 0; k < 4; ++k)
            file[at + k] = static_cast<unsigned char>(value >> (8 * k));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 8;
    put32(46, 1);
    for (unsigned char v : {128, 128, 128, 0})
        file.push_back(v);
    file.resize(file.size() + row * static_cast<std::size_t>(height), 0);
    return file;
}

}  // namespace test_support
