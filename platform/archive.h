#pragma once
// Stands in for the platform's object archive and runtime classes. Documents,
// undo snapshots and movies are all written with it.
//
// Format: little-endian; integers of 8, 16, 32 and 64 bits; float and double as
// IEEE bytes; a string is a u32 byte count then UTF-8 bytes. An object reference
// is a u32 tag: 0 null; 0xFFFFFFFF a class not seen before (class name string,
// u16 schema) then the object; 0xFFFFFFFE a class seen before (u32 class index,
// 1-based in order of first appearance) then the object; any other n the n-th
// object already read (1-based). An object is numbered when its tag is read, before
// its fields, so fields may refer back to it (cycles).
//
// A document is outside input: every read is bounds-checked and anything
// malformed raises ArchiveError.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArchiveWriter;
class ArchiveReader;
class Persistent;

// One registered class: its name as written in archives, the schema number its
// fields follow, a factory (null for abstract classes) and its base class.
struct RuntimeClass {
    const char* name;
    std::uint16_t schema;
    std::function<std::unique_ptr<Persistent>()> create;
    const RuntimeClass* base;

    RuntimeClass(const char* name, std::uint16_t schema, std::function<std::unique_ptr<Persistent>()> create,
                 const RuntimeClass* base);
    bool is_kind_of(const RuntimeClass& other) const;
    static const RuntimeClass* find(std::string_view name);
};

// Base of every class that can be written into an archive by reference.
class Persistent {
public:
    virtual ~Persistent() = default;
    virtual const RuntimeClass& runtime_class() const = 0;
    virtual void store(ArchiveWriter& out) const = 0;
    virtual void load(ArchiveReader& in) = 0;

    static const RuntimeClass class_info;
};

// Declares the runtime class inside a class body; define it with QV_IMPLEMENT_*.
#define QV_DECLARE_PERSISTENT()                                                  \
public:                                                                          \
    static const ::platform::RuntimeClass class_info;                            \
    const ::platform::RuntimeClass& runtime_class() const override { return class_info; }

// A class created by name when an archive is read.
#define QV_IMPLEMENT_PERSISTENT(Class, Base, schema)                             \
    const ::platform::RuntimeClass Class::class_info{                            \
        #Class, schema, [] { return std::unique_ptr<::platform::Persistent>(new Class); }, &Base::class_info}

// An abstract class: it has a place in the kind-of chain but is never created.
#define QV_IMPLEMENT_ABSTRACT(Class, Base)                                       \
    const ::platform::RuntimeClass Class::class_info{#Class, 1, nullptr, &Base::class_info}

class ArchiveWriter {
public:
    void write_u8(std::uint8_t v);
    void write_u16(std::uint16_t v);
    void write_u32(std::uint32_t v);
    void write_u64(std::uint64_t v);
    void write_i8(std::int8_t v) { write_u8(static_cast<std::uint8_t>(v)); }
    void write_i16(std::int16_t v) { write_u16(static_cast<std::uint16_t>(v)); }
    void write_i32(std::int32_t v) { write_u32(static_cast<std::uint32_t>(v)); }
    void write_i64(std::int64_t v) { write_u64(static_cast<std::uint64_t>(v)); }
    void write_bool(bool v) { write_u8(v ? 1 : 0); }
    void write_float(float v);
    void write_double(double v);
    void write_string(std::string_view s);
    void write_bytes(std::span<const std::byte> bytes);
    // A count of elements that follow (u32).
    void write_count(std::size_t n);

    // Writes a reference: null, a back-reference to an object written before, or
    // the class and the object's own fields.
    void write_object(const Persistent* object);

    const std::vector<std::byte>& bytes() const { return bytes_; }
    // A memory file that cannot grow without bound: a write that would take
    // it past this many bytes raises ArchiveError, the bytes before it kept.
    void set_capacity(std::size_t bytes) { capacity_ = bytes; }
    // Saves to a temporary file beside the target, then renames it. The file
    // ends with the CRC-32 of every byte before it.
    void save_to_file(const std::filesystem::path& target) const;

private:
    void make_room(std::size_t count);

    std::vector<std::byte> bytes_;
    std::size_t capacity_ = static_cast<std::size_t>(-1);
    std::unordered_map<const Persistent*, std::uint32_t> objects_;
    std::unordered_map<const RuntimeClass*, std::uint32_t> classes_;
};

class ArchiveReader {
public:
    // Reads from bytes the caller keeps alive.
    explicit ArchiveReader(std::span<const std::byte> bytes);
    // Reads a whole file into the reader's own buffer; failure raises
    // ArchiveError, and so does a file whose closing CRC-32 does not match the
    // bytes before it, before any of them is read.
    static ArchiveReader from_file(const std::filesystem::path& path);

    ArchiveReader(ArchiveReader&&) noexcept;
    ArchiveReader& operator=(ArchiveReader&&) = delete;
    // Objects created by the reader that no holder took are deleted with it, so a
    // read that fails half-way leaks nothing. Destructors must therefore not touch
    // the objects they merely refer to.
    ~ArchiveReader();

    std::uint8_t read_u8();
    std::uint16_t read_u16();
    std::uint32_t read_u32();
    std::uint64_t read_u64();
    std::int8_t read_i8() { return static_cast<std::int8_t>(read_u8()); }
    std::int16_t read_i16() { return static_cast<std::int16_t>(read_u16()); }
    std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }
    std::int64_t read_i64() { return static_cast<std::int64_t>(read_u64()); }
    bool read_bool();
    float read_float();
    double read_double();
    std::string read_string();
    void read_bytes(std::span<std::byte> out);
    // A count written by write_count. Each element is at least min_element_bytes
    // long, so a count that cannot fit in what remains is refused at once.
    std::size_t read_count(std::size_t min_element_bytes = 1);

    // Reads a reference to an object of class T (or derived), or null. The object
    // stays owned by the reader until some holder takes it.
    template <class T>
    T* read_object()
    {
        return static_cast<T*>(read_object_of(T::class_info));
    }
    // Reads a reference and takes ownership of the object. A null reference gives
    // null; an object already taken by another holder raises ArchiveError.
    template <class T>
    std::unique_ptr<T> take_object()
    {
        return std::unique_ptr<T>(static_cast<T*>(take(read_object_of(T::class_info))));
    }
    // Takes ownership of an object already read by reference.
    template <class T>
    std::unique_ptr<T> take(T* object)
    {
        return std::unique_ptr<T>(static_cast<T*>(take(static_cast<Persistent*>(object))));
    }

    Persistent* read_object_of(const RuntimeClass& expected);
    Persistent* take(Persistent* object);

    // Whether the object's own read is still running (it was reached again
    // from inside itself).
    bool is_being_read(const Persistent* object) const;
    // For the end of a whole document: every object read must have been
    // taken by its holder. One that nothing took would be freed with the
    // reader while others may still point at it, so a document holding one
    // is damaged.
    void require_all_taken() const;

    std::size_t remaining() const { return data_.size() - position_; }
    bool at_end() const { return remaining() == 0; }
    // Raises ArchiveError with a message naming the position.
    [[noreturn]] void fail(std::string_view message) const;

private:
    const std::byte* need(std::size_t n);

    std::vector<std::byte> owned_;
    std::span<const std::byte> data_;
    std::size_t position_ = 0;
    static constexpr std::size_t no_owner = static_cast<std::size_t>(-1);
    struct Entry {
        Persistent* object;
        bool taken;
        // The object that took it (no_owner for a holder outside any object
        // being read).
        std::size_t owner;
    };
    std::vector<Entry> objects_;
    std::unordered_map<const Persistent*, std::size_t> object_index_;
    std::vector<const RuntimeClass*> classes_;
    // The objects whose load is running, innermost last: the last one is the
    // holder of whatever is taken.
    std::vector<std::size_t> loading_;
};

}  // namespace platform
