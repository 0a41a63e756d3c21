#pragma once
// A small family of persistent classes for the archive's tests and its fuzz
// target: owned children, shared and cyclic references, and every primitive.

#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace test_support {

class Shape : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    std::string name;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
};

// Holds every primitive the archive writes.
class Sample : public Shape {
    QV_DECLARE_PERSISTENT()
public:
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    std::int8_t i8 = 0;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    bool flag = false;
    float f = 0;
    double d = 0;
    std::vector<std::byte> raw;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
};

// Owns its children; refers to a peer anywhere in the tree and to its parent
// (both may make cycles).
class Group : public Shape {
    QV_DECLARE_PERSISTENT()
public:
    std::vector<std::unique_ptr<Shape>> children;
    Shape* peer = nullptr;
    Group* parent = nullptr;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
};

// Registered with another schema than the one a test writes, and not part of
// the Shape family.
class Stranger : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}
};

}  // namespace test_support
