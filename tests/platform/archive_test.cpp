#include "platform/archive.h"
#include "platform/crc32.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/archive_family.h"

namespace {

using platform::ArchiveError;
using platform::ArchiveReader;
using platform::ArchiveWriter;
using test_support::Group;
using test_support::Sample;
using test_support::Shape;

std::unique_ptr<Group> make_tree()
{
    auto root = std::make_unique<Group>();
    root->name = "root";
    auto sample = std::make_unique<Sample>();
    sample->name = "sample \xc2\xb0" "C";
    sample->u8 = 250;
    sample->u16 = 65000;
    sample->u32 = 4000000000u;
    sample->u64 = 0x0123456789ABCDEFull;
    sample->i8 = -100;
    sample->i16 = -30000;
    sample->i32 = -2000000000;
    sample->i64 = -9000000000000000000ll;
    sample->flag = true;
    sample->f = 1.5f;
    sample->d = -273.15;
    sample->raw = {std::byte{0}, std::byte{0xFF}, std::byte{7}};
    auto inner = std::make_unique<Group>();
    inner->name = "inner";
    inner->parent = root.get();
    inner->peer = sample.get();
    root->peer = root.get();
    Sample* shared = sample.get();
    root->children.push_back(std::move(sample));
    root->children.push_back(std::move(inner));
    root->children.push_back(nullptr);
    static_cast<Group*>(root->children[1].get())->peer = shared;
    return root;
}

TEST(Archive, RoundTripKeepsSharedCyclicAndNullReferences)
{
    auto tree = make_tree();
    ArchiveWriter out;
    out.write_object(tree.get());
    out.write_object(tree->children[0].get());

    ArchiveReader in(out.bytes());
    auto root = in.take_object<Group>();
    Sample* again = in.read_object<Sample>();
    EXPECT_TRUE(in.at_end());

    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "root");
    EXPECT_EQ(root->peer, root.get());
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[2], nullptr);
    auto* sample = dynamic_cast<Sample*>(root->children[0].get());
    auto* inner = dynamic_cast<Group*>(root->children[1].get());
    ASSERT_TRUE(sample && inner);
    EXPECT_EQ(inner->parent, root.get());
    EXPECT_EQ(inner->peer, sample);
    EXPECT_EQ(again, sample);

    EXPECT_EQ(sample->name, "sample \xc2\xb0" "C");
    EXPECT_EQ(sample->u8, 250);
    EXPECT_EQ(sample->u16, 65000);
    EXPECT_EQ(sample->u32, 4000000000u);
    EXPECT_EQ(sample->u64, 0x0123456789ABCDEFull);
    EXPECT_EQ(sample->i8, -100);
    EXPECT_EQ(sample->i16, -30000);
    EXPECT_EQ(sample->i32, -2000000000);
    EXPECT_EQ(sample->i64, -9000000000000000000ll);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->f, 1.5f);
    EXPECT_EQ(sample->d, -273.15);
    EXPECT_EQ(sample->raw, (std::vector<std::byte>{std::byte{0}, std::byte{0xFF}, std::byte{7}}));
}

TEST(Archive, WritesLittleEndianWithClassTags)
{
    Group a;
    a.name = "a";
    auto b = std::make_unique<Group>();
    b->name = "b";
    a.children.push_back(std::move(b));
    ArchiveWriter out;
    out.write_object(&a);
    const std::vector<unsigned char> expected = {
        0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 'G', 'r', 'o', 'u', 'p', 1, 0,  // new class, schema 1
        1, 0, 0, 0, 'a',                                                    // name
        1, 0, 0, 0,                                                         // one child
        0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,                                 // class seen before
        1, 0, 0, 0, 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                // b: no children, null, null
        0, 0, 0, 0, 0, 0, 0, 0,                                             // a: null peer, null parent
    };
    ASSERT_EQ(out.bytes().size(), expected.size());
    EXPECT_EQ(std::memcmp(out.bytes().data(), expected.data(), expected.size()), 0);
}

std::vector<std::byte> bytes_of(std::initializer_list<int> values)
{
    std::vector<std::byte> out;
    for (int v : values)
        out.push_back(static_cast<std::byte>(v));
    return out;
}

std::vector<std::byte> with_class(std::string_view name, int schema, std::initializer_list<int> rest)
{
    ArchiveWriter out;
    out.write_u32(0xFFFFFFFF);
    out.write_string(name);
    out.write_u16(static_cast<std::uint16_t>(schema));
    auto bytes = out.bytes();
    auto tail = bytes_of(rest);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(Archive, MalformedInputRaisesArchiveError)
{
    auto tree = make_tree();
    ArchiveWriter good;
    good.write_object(tree.get());
    auto truncated = good.bytes();
    truncated.resize(truncated.size() - 3);

    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
        const char* message;
    } cases[] = {
        {"wrong type", with_class("Stranger", 3, {}), "Object of class Stranger where Shape was expected"},
        {"unknown class", with_class("Teapot", 1, {}), "Unknown class Teapot"},
        {"schema mismatch", with_class("Group", 2, {}), "Class Group has schema 2, this program reads schema 1"},
        {"truncated stream", truncated, "Unexpected end of file"},
        {"empty stream", {}, "Unexpected end of file"},
        {"reference to an object not read", bytes_of({5, 0, 0, 0}), "Bad object reference 5"},
        {"class index never seen", bytes_of({0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}), "Bad class index 1"},
        {"huge count", with_class("Group", 1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), "Count of 2147483647 is larger"},
        {"object owning itself", with_class("Group", 1, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}),
         "Object of class Group would own itself"},
        {"child owned twice",
         with_class("Group", 1, {0, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}),
         "Object of class Group is owned twice"},
        {"abstract class", with_class("Shape", 1, {}), "Class Shape cannot be created"},
    };
    for (const auto& c : cases) {
        try {
            ArchiveReader in(c.bytes);
            in.take_object<Shape>();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(Archive, AnObjectMayOwnOneStillBeingReadButNeverItsOwnHolder)
{
    // x is met first through the root's peer; while x reads its own peer y,
    // y takes x as its child. Nothing owns anything twice.
    Group root, x, y;
    root.peer = &x;
    x.peer = &y;
    y.children.emplace_back(&x);
    ArchiveWriter chain;
    chain.write_object(&root);
    y.children.front().release();
    {
        ArchiveReader in(chain.bytes());
        auto read = in.take_object<Group>();
        auto* read_x = dynamic_cast<Group*>(read->peer);
        ASSERT_NE(read_x, nullptr);
        auto* read_y = dynamic_cast<Group*>(read_x->peer);
        ASSERT_NE(read_y, nullptr);
        ASSERT_EQ(read_y->children.size(), 1u);
        EXPECT_EQ(read_y->children.front().get(), read_x);
    }

    // x owns y and y owns x: whichever take closes the ring is refused.
    Group a, b;
    a.children.emplace_back(&b);
    b.children.emplace_back(&a);
    ArchiveWriter ring;
    ring.write_object(&a);
    a.children.front().release();
    b.children.front().release();
    ArchiveReader in(ring.bytes());
    try {
        in.take_object<Group>();
        ADD_FAILURE() << "a ring of owners was read";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("Object of class Group would own itself"), std::string::npos)
            << e.what();
    }
}

TEST(Archive, ADocumentMayHoldNoObjectThatNothingOwns)
{
    auto tree = make_tree();
    ArchiveWriter owned;
    owned.write_object(tree.get());
    ArchiveReader whole(owned.bytes());
    auto read = whole.take_object<Group>();
    EXPECT_NO_THROW(whole.require_all_taken());

    // The stray is only ever referred to.
    Group root, stray;
    root.peer = &stray;
    ArchiveWriter referred;
    referred.write_object(&root);
    ArchiveReader in(referred.bytes());
    auto held = in.take_object<Group>();
    try {
        in.require_all_taken();
        ADD_FAILURE() << "an object nothing owns was accepted";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("Object of class Group belongs to nothing"), std::string::npos)
            << e.what();
    }
}

TEST(Archive, DeeplyNestedObjectsAreRefusedNotOverflowed)
{
    std::vector<std::byte> bytes = with_class("Group", 1, {0, 0, 0, 0, 1, 0, 0, 0});
    for (int i = 0; i < 5000; ++i) {
        auto more = bytes_of({0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    ArchiveReader in(bytes);
    EXPECT_THROW(in.take_object<Group>(), ArchiveError);
}

TEST(Archive, FileRoundTripAndMissingFile)
{
    auto path = std::filesystem::temp_directory_path() / "quorvel_archive_test.bin";
    auto tree = make_tree();
    ArchiveWriter out;
    out.write_object(tree.get());
    out.save_to_file(path);
    {
        auto in = ArchiveReader::from_file(path);
        auto root = in.take_object<Group>();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->children.size(), 3u);
    }
    std::filesystem::remove(path);
    EXPECT_THROW(ArchiveReader::from_file(path), ArchiveError);
    // A folder opens as a stream whose first read fails.
    std::filesystem::create_directory(path);
    EXPECT_THROW(ArchiveReader::from_file(path), ArchiveError);
    std::filesystem::remove(path);
}

TEST(Archive, AFileEndsWithTheCrcOfItsBytesAndAnyChangeIsDamage)
{
    const std::string check = "123456789";
    EXPECT_EQ(platform::crc32(std::as_bytes(std::span(check))), 0xCBF43926u);

    auto path = std::filesystem::temp_directory_path() / "quorvel_archive_crc_test.bin";
    ArchiveWriter out;
    out.write_u32(0x01020304);
    out.write_double(2.5);
    out.save_to_file(path);
    auto read_file = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::vector<char> saved = read_file();
    ASSERT_EQ(saved.size(), out.bytes().size() + 4);
    {
        auto in = ArchiveReader::from_file(path);
        EXPECT_EQ(in.read_u32(), 0x01020304u);
        EXPECT_EQ(in.read_double(), 2.5);
        // The trailer is no part of what is read.
        EXPECT_THROW(in.read_u8(), ArchiveError);
    }
    // A flipped bit anywhere, the trailer included, and a file too short to
    // hold a trailer.
    for (std::size_t at : {std::size_t{0}, std::size_t{7}, saved.size() - 1}) {
        std::vector<char> damaged = saved;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        std::ofstream(path, std::ios::binary).write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
        try {
            ArchiveReader::from_file(path);
            ADD_FAILURE() << at;
        } catch (const ArchiveError& e) {
            EXPECT_STREQ(e.what(), "the file is damaged");
        }
    }
    std::ofstream(path, std::ios::binary).write(saved.data(), 3);
    EXPECT_THROW(ArchiveReader::from_file(path), ArchiveError);
    std::filesystem::remove(path);
}

// A write past the capacity fails at the byte that does not fit: the bytes
// before it stay, and a write that fits exactly is whole.
TEST(Archive, AMemoryFileRefusesToGrowPastItsCapacity)
{
    const auto write_all = [](platform::ArchiveWriter& out) {
        out.write_u32(0x04030201);
        out.write_string("ab");
    };
    for (const std::size_t capacity : {0, 1, 4, 5, 8, 9}) {
        platform::ArchiveWriter out;
        out.set_capacity(capacity);
        EXPECT_THROW(write_all(out), platform::ArchiveError) << capacity;
        EXPECT_EQ(out.bytes().size(), std::min<std::size_t>(capacity, 8)) << capacity;
    }
    platform::ArchiveWriter whole;
    whole.set_capacity(10);
    write_all(whole);
    EXPECT_EQ(whole.bytes().size(), 10u);
}

}  // namespace
