#include "platform/archive.h"

#include "platform/crc32.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <ios>
#include <limits>
#include <utility>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr std::uint32_t null_tag = 0;
constexpr std::uint32_t new_class_tag = 0xFFFFFFFF;
constexpr std::uint32_t known_class_tag = 0xFFFFFFFE;

// Nested objects recurse on the stack; a damaged file must not be able to
// exhaust it.
constexpr std::size_t max_object_depth = 1000;

std::vector<const RuntimeClass*>& class_registry()
{
    static std::vector<const RuntimeClass*> registry;
    return registry;
}

std::string describe(const RuntimeClass& c)
{
    return std::string(c.name);
}

}  // namespace

const RuntimeClass Persistent::class_info{"Persistent", 1, nullptr, nullptr};

RuntimeClass::RuntimeClass(const char* name, std::uint16_t schema, std::function<std::unique_ptr<Persistent>()> create,
                           const RuntimeClass* base)
    : name(name), schema(schema), create(std::move(create)), base(base)
{
    class_registry().push_back(this);
}

bool RuntimeClass::is_kind_of(const RuntimeClass& other) const
{
    for (const RuntimeClass* c = this; c; c = c->base)
        if (c == &other)
            return true;
    return false;
}

const RuntimeClass* RuntimeClass::find(std::string_view name)
{
    for (const RuntimeClass* c : class_registry())
        if (name == c->name)
            return c;
    return nullptr;
}

void ArchiveWriter::make_room(std::size_t count)
{
    if (count > capacity_ - bytes_.size())
        throw ArchiveError("The memory file is full");
}

void ArchiveWriter::write_u8(std::uint8_t v)
{
    make_room(1);
    bytes_.push_back(static_cast<std::byte>(v));
}

void ArchiveWriter::write_u16(std::uint16_t v)
{
    write_u8(static_cast<std::uint8_t>(v));
    write_u8(static_cast<std::uint8_t>(v >> 8));
}

void ArchiveWriter::write_u32(std::uint32_t v)
{
    write_u16(static_cast<std::uint16_t>(v));
    write_u16(static_cast<std::uint16_t>(v >> 16));
}

void ArchiveWriter::write_u64(std::uint64_t v)
{
    write_u32(static_cast<std::uint32_t>(v));
    write_u32(static_cast<std::uint32_t>(v >> 32));
}

void ArchiveWriter::write_float(float v)
{
    write_u32(std::bit_cast<std::uint32_t>(v));
}

void ArchiveWriter::write_double(double v)
{
    write_u64(std::bit_cast<std::uint64_t>(v));
}

void ArchiveWriter::write_string(std::string_view s)
{
    write_count(s.size());
    write_bytes(std::as_bytes(std::span(s.data(), s.size())));
}

void ArchiveWriter::write_bytes(std::span<const std::byte> bytes)
{
    make_room(bytes.size());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ArchiveWriter::write_count(std::size_t n)
{
    if (n > std::numeric_limits<std::uint32_t>::max() - 2)
        throw ArchiveError("Too many elements to archive");
    write_u32(static_cast<std::uint32_t>(n));
}

void ArchiveWriter::write_object(const Persistent* object)
{
    if (!object) {
        write_u32(null_tag);
        return;
    }
    if (auto found = objects_.find(object); found != objects_.end()) {
        write_u32(found->second);
        return;
    }
    const RuntimeClass& c = object->runtime_class();
    if (auto known = classes_.find(&c); known != classes_.end()) {
        write_u32(known_class_tag);
        write_u32(known->second);
    } else {
        auto index = static_cast<std::uint32_t>(classes_.size() + 1);
        classes_.emplace(&c, index);
        write_u32(new_class_tag);
        write_string(c.name);
        write_u16(c.schema);
    }
    objects_.emplace(object, static_cast<std::uint32_t>(objects_.size() + 1));
    object->store(*this);
}

void ArchiveWriter::save_to_file(const std::filesystem::path& target) const
{
    std::vector<std::byte> file = bytes_;
    append_crc32(file);
    if (!write_file_atomically(target, file.data(), file.size()))
        throw ArchiveError("Could not write " + target.string());
}

ArchiveReader::ArchiveReader(std::span<const std::byte> bytes) : data_(bytes) {}

ArchiveReader ArchiveReader::from_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ArchiveError("Could not open " + path.string());
    // A failed read (a folder, a disk error) is thrown by the stream buffer,
    // not kept in the stream's state.
    std::vector<char> chars;
    try {
        chars.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        throw ArchiveError("Could not read " + path.string());
    }
    if (in.bad())
        throw ArchiveError("Could not read " + path.string());
    ArchiveReader reader{std::span<const std::byte>()};
    reader.owned_.resize(chars.size());
    std::ranges::transform(chars, reader.owned_.begin(), [](char c) { return static_cast<std::byte>(c); });
    const auto body = bytes_before_crc32(reader.owned_);
    if (!body)
        throw ArchiveError("the file is damaged");
    reader.data_ = *body;
    return reader;
}

// Moving a vector keeps its buffer, so a span over owned_ stays valid.
ArchiveReader::ArchiveReader(ArchiveReader&& other) noexcept
    : owned_(std::move(other.owned_)),
      data_(std::exchange(other.data_, {})),
      position_(other.position_),
      objects_(std::exchange(other.objects_, {})),
      object_index_(std::exchange(other.object_index_, {})),
      classes_(std::move(other.classes_)),
      loading_(std::move(other.loading_))
{
}

ArchiveReader::~ArchiveReader()
{
    // Delete the newest first: an object read later may be held by an earlier one
    // only through a taken (owned) pointer, never the other way round.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (!it->taken)
            delete it->object;
}

void ArchiveReader::fail(std::string_view message) const
{
    throw ArchiveError(std::string(message) + " (at byte " + std::to_string(position_) + ")");
}

const std::byte* ArchiveReader::need(std::size_t n)
{
    if (n > remaining())
        fail("Unexpected end of file");
    const std::byte* at = data_.data() + position_;
    position_ += n;
    return at;
}

std::uint8_t ArchiveReader::read_u8()
{
    return static_cast<std::uint8_t>(*need(1));
}

std::uint16_t ArchiveReader::read_u16()
{
    const std::byte* p = need(2);
    return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8);
}

std::uint32_t ArchiveReader::read_u32()
{
    const std::byte* p = need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint32_t>(p[i]);
    return v;
}

std::uint64_t ArchiveReader::read_u64()
{
    std::uint64_t low = read_u32();
    std::uint64_t high = read_u32();
    return low | high << 32;
}

bool ArchiveReader::read_bool()
{
    std::uint8_t v = read_u8();
    if (v > 1)
        fail("Bad truth value");
    return v == 1;
}

float ArchiveReader::read_float()
{
    return std::bit_cast<float>(read_u32());
}

double ArchiveReader::read_double()
{
    return std::bit_cast<double>(read_u64());
}

std::string ArchiveReader::read_string()
{
    std::size_t n = read_count(1);
    const std::byte* p = need(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

void ArchiveReader::read_bytes(std::span<std::byte> out)
{
    if (out.empty())
        return;
    const std::byte* p = need(out.size());
    std::memcpy(out.data(), p, out.size());
}

std::size_t ArchiveReader::read_count(std::size_t min_element_bytes)
{
    std::size_t n = read_u32();
    if (min_element_bytes > 0 && n > remaining() / min_element_bytes)
        fail("Count of " + std::to_string(n) + " is larger than the rest of the file");
    return n;
}

Persistent* ArchiveReader::read_object_of(const RuntimeClass& expected)
{
    std::uint32_t tag = read_u32();
    if (tag == null_tag)
        return nullptr;
    const RuntimeClass* c = nullptr;
    if (tag == new_class_tag) {
        std::string name = read_string();
        std::uint16_t schema = read_u16();
        c = RuntimeClass::find(name);
        if (!c)
            fail("Unknown class " + name);
        if (schema != c->schema)
            fail("Class " + name + " has schema " + std::to_string(schema) + ", this program reads schema " +
                 std::to_string(c->schema));
        classes_.push_back(c);
    } else if (tag == known_class_tag) {
        std::uint32_t index = read_u32();
        if (index == 0 || index > classes_.size())
            fail("Bad class index " + std::to_string(index));
        c = classes_[index - 1];
    } else {
        if (tag > objects_.size())
            fail("Bad object reference " + std::to_string(tag));
        Persistent* object = objects_[tag - 1].object;
        if (!object->runtime_class().is_kind_of(expected))
            fail("Object of class " + describe(object->runtime_class()) + " where " + describe(expected) +
                 " was expected");
        return object;
    }
    if (!c->is_kind_of(expected))
        fail("Object of class " + describe(*c) + " where " + describe(expected) + " was expected");
    if (!c->create)
        fail("Class " + describe(*c) + " cannot be created");
    if (loading_.size() >= max_object_depth)
        fail("Objects nested too deeply");
    std::unique_ptr<Persistent> created = c->create();
    Persistent* object = created.get();
    std::size_t index = objects_.size();
    object_index_.emplace(object, index);
    objects_.push_back({created.release(), false, no_owner});
    loading_.push_back(index);
    try {
        object->load(*this);
    } catch (...) {
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    return object;
}

bool ArchiveReader::is_being_read(const Persistent* object) const
{
    const auto found = object_index_.find(object);
    return found != object_index_.end() &&
           std::find(loading_.begin(), loading_.end(), found->second) != loading_.end();
}

void ArchiveReader::require_all_taken() const
{
    for (const Entry& entry : objects_)
        if (!entry.taken)
            fail("Object of class " + describe(entry.object->runtime_class()) + " belongs to nothing");
}

Persistent* ArchiveReader::take(Persistent* object)
{
    if (!object)
        return nullptr;
    auto found = object_index_.find(object);
    if (found == object_index_.end())
        fail("Object taken that this archive did not read");
    Entry& entry = objects_[found->second];
    if (entry.taken)
        fail("Object of class " + describe(object->runtime_class()) + " is owned twice");
    // An object may take one whose read is still running (a body met first
    // through a pipe into its own sockets takes those sockets), but never one
    // that holds it, however far up: that would make it own itself.
    const std::size_t taken = found->second;
    const std::size_t holder = loading_.empty() ? no_owner : loading_.back();
    for (std::size_t above = holder; above != no_owner; above = objects_[above].owner)
        if (above == taken)
            fail("Object of class " + describe(object->runtime_class()) + " would own itself");
    entry.owner = holder;
    entry.taken = true;
    return object;
}

}  // namespace platform
