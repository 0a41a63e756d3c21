// The mutator the document and scene targets share: a stored document is
// mostly whole int32s and doubles, and their edges (zero, the largest, NaN,
// the infinities) are where a reader that trusts a value goes wrong.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace {

// Whole numbers that single-byte changes rarely reach: they stand where a
// document's int32 or double was.
constexpr std::uint32_t extreme_ints[] = {0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x7FFFFFFEu, 0x59682F00u};
constexpr double extreme_doubles[] = {0.0,
                                      -1.0,
                                      2147483648.0,
                                      -2147483648.0,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      1.0e308};

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

// Half the time one whole int32 or double of the input becomes an extreme
// value; otherwise libFuzzer's own mutations.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed)
{
    std::minstd_rand random(seed);
    if (size < sizeof(double) || random() % 2 == 0)
        return LLVMFuzzerMutate(data, size, max_size);
    if (random() % 2 == 0) {
        const std::uint32_t value = extreme_ints[random() % std::size(extreme_ints)];
        std::memcpy(data + random() % (size - sizeof value + 1), &value, sizeof value);
    } else {
        const double value = extreme_doubles[random() % std::size(extreme_doubles)];
        std::memcpy(data + random() % (size - sizeof value + 1), &value, sizeof value);
    }
    return size;
}
