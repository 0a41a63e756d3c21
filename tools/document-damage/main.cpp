// document-damage [--cuts N] [--changes N] [--seed S] [--keep DIR] FILE...
//
// Opens each document as saved, which must open, then damaged copies of it
// in the real program, on a main window that is never shown (run it with
// QT_QPA_PLATFORM=offscreen): the document cut short at N points spread over its length, and N copies each
// with one 32-bit word changed at a random place (an extreme whole number,
// the high half of an extreme double, random bits, or the old value moved by
// one), every copy closed by the CRC-32 of its own bytes so that the damage
// reaches the reader. Each copy must open, run a few ticks and save, or be
// refused with a message; a crash, an abort or a fatal error ends the run on
// the copy that caused it, whose description was printed just before. A copy
// that takes longer than --limit-ms (2000) fails the run.
//
// Prints one line a file and a total: the copies refused and opened, the
// slowest copy and, under AddressSanitizer, the largest heap a copy held at
// once and its largest single allocation. --keep DIR writes the slowest
// copy of each file there. Exit 0 when every copy passed.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include "kernel/scheduler/scheduler.h"
#include "platform/archive.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/crc32.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "ui/app/ezo_app.h"
#include "ui/app/prompts.h"
#include "ui/document/ezo_doc.h"
#include "ui/views/lab_view.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_HEAP_HOOKS 1
#endif

#ifdef QUORVEL_HEAP_HOOKS
// AddressSanitizer's allocator interface.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace {

using Bytes = std::vector<std::byte>;

constexpr std::size_t crc_bytes = 4;
constexpr int ticks_after_open = 4;
constexpr std::string_view intact = "as saved";

// What the heap held while one copy was opened.
std::atomic<std::int64_t> live_bytes{0};
std::atomic<std::int64_t> peak_bytes{0};
std::atomic<std::int64_t> largest_allocation{0};

#ifdef QUORVEL_HEAP_HOOKS
void on_malloc(const volatile void*, std::size_t size)
{
    const auto bytes = static_cast<std::int64_t>(size);
    const std::int64_t now = live_bytes.fetch_add(bytes) + bytes;
    std::int64_t peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
    std::int64_t largest = largest_allocation.load();
    while (bytes > largest && !largest_allocation.compare_exchange_weak(largest, bytes)) {
    }
}

void on_free(const volatile void* pointer)
{
    live_bytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer)));
}
#endif

// The heap held before the copy is opened, from which its peak is counted.
std::int64_t start_heap_count()
{
    const std::int64_t before = live_bytes.load();
    peak_bytes = before;
    largest_allocation = 0;
    return before;
}

// Words that single-bit changes rarely reach: where a document's int32 or one
// half of a double stood.
constexpr std::uint32_t extreme_words[] = {
    0u,          0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x7FFFFFFEu, 0x59682F00u, 0x00010000u,
    0x7FF80000u, 0x7FF00000u, 0xFFF00000u, 0x7FEFFFFFu, 0x41E00000u, 0xC1E00000u, 0xBFF00000u};

struct Variant {
    std::string description;
    Bytes bytes;
};

Bytes with_trailer(Bytes content)
{
    platform::append_crc32(content);
    return content;
}

std::uint32_t word_at(const Bytes& bytes, std::size_t at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

std::string hex(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", word);
    return text;
}

std::vector<Variant> variants_of(const Bytes& file, int cuts, int changes, std::mt19937& random)
{
    const Bytes content(file.begin(), file.end() - static_cast<std::ptrdiff_t>(std::min(file.size(), crc_bytes)));
    // The document as it was saved comes first: it must open.
    std::vector<Variant> variants{{std::string(intact), file}};
    for (int i = 0; i < cuts; ++i) {
        const std::size_t length = content.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(cuts);
        variants.push_back({"cut at byte " + std::to_string(length),
                            with_trailer(Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(length)))});
    }
    if (content.size() < sizeof(std::uint32_t))
        return variants;
    std::uniform_int_distribution<std::size_t> place(0, content.size() - sizeof(std::uint32_t));
    for (int i = 0; i < changes; ++i) {
        Bytes changed = content;
        const std::size_t at = place(random);
        const std::uint32_t old = word_at(changed, at);
        std::uint32_t word = old;
        switch (random() % 4) {
        case 0:
            word = extreme_words[random() % std::size(extreme_words)];
            break;
        case 1:
            word = static_cast<std::uint32_t>(random());
            break;
        case 2:
            word = old + (random() % 2 ? 1u : 0xFFFFFFFFu);
            break;
        default:
            word = old ^ (1u << (random() % 32));
            break;
        }
        std::memcpy(changed.data() + at, &word, sizeof word);
        variants.push_back({"word at byte " + std::to_string(at) + " " + hex(old) + " -> " + hex(word),
                            with_trailer(std::move(changed))});
    }
    return variants;
}

Bytes read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

void write_file(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

struct Tally {
    int refused = 0;
    int opened = 0;
    int failed = 0;
    double slowest_ms = 0.0;
    std::string slowest;
    std::int64_t peak = 0;
    std::string peak_variant;
    std::int64_t largest = 0;

    void add(const Tally& other)
    {
        refused += other.refused;
        opened += other.opened;
        failed += other.failed;
        if (other.slowest_ms > slowest_ms) {
            slowest_ms = other.slowest_ms;
            slowest = other.slowest;
        }
        if (other.peak > peak) {
            peak = other.peak;
            peak_variant = other.peak_variant;
        }
        largest = std::max(largest, other.largest);
    }
    std::string text() const
    {
        std::string line = std::to_string(refused) + " refused, " + std::to_string(opened) + " opened, " +
                           std::to_string(failed) + " failed; slowest " + std::to_string(slowest_ms) + " ms (" +
                           slowest + ")";
#ifdef QUORVEL_HEAP_HOOKS
        line += "; largest heap " + std::to_string(peak / 1000000.0) + " MB (" + peak_variant +
                "), largest allocation " + std::to_string(largest / 1000000.0) + " MB";
#endif
        return line;
    }
};

class Table {
public:
    Table(ui::CEzoApp& app, platform::ManualClock& clock, std::filesystem::path scratch, double limit_ms)
        : app_(app), clock_(clock), scratch_(std::move(scratch)), limit_ms_(limit_ms)
    {
        ui::Prompts& p = ui::prompts();
        // A damaged copy never asks to be saved: it goes.
        p.ask_save = [](const std::string&) { return ui::SaveAnswer::no; };
        p.show_message = [this](const std::string& text) { messages_.push_back(text); };
        p.choose_save_path = [](const std::string&) { return std::string(); };
        p.choose_open_path = [] { return std::string(); };
    }

    // Opens one copy as the program opens a file, then lets the window show
    // it, ticks it and saves it into memory.
    bool open(const Variant& variant, bool& opened)
    {
        messages_.clear();
        write_file(scratch_, variant.bytes);
        ui::CEzoDoc* document = app_.OpenDocumentFile(scratch_);
        opened = document != nullptr;
        if (!document && variant.description == intact) {
            std::cerr << "the document as saved is refused: " << (messages_.empty() ? "" : messages_.front()) << '\n';
            return false;
        }
        if (!document) {
            if (messages_.empty()) {
                std::cerr << "refused without a message: " << variant.description << '\n';
                return false;
            }
            return true;
        }
        if (document->lab_view)
            document->lab_view->timer().stop();
        QApplication::processEvents();
        for (int i = 0; i < ticks_after_open && ui::current_document == document; ++i) {
            clock_.advance(50);
            if (document->lab_view)
                document->lab_view->OnTimer();
            else
                document->scheduler()->tick(50);
        }
        QApplication::processEvents();
        if (ui::current_document == document) {
            try {
                (void)document->Serialize();
            } catch (const platform::ArchiveError&) {
                // A save that cannot be written is the save's own message.
            }
        }
        app_.close_open_documents();
        return true;
    }

    Tally run(const std::filesystem::path& path, int cuts, int changes, std::uint32_t seed,
              const std::filesystem::path& keep)
    {
        std::mt19937 random(seed);
        Tally tally;
        const std::vector<Variant> variants = variants_of(read_file(path), cuts, changes, random);
        const Variant* slowest = nullptr;
        for (const Variant& variant : variants) {
            std::cerr << path.filename().string() << ": " << variant.description << '\n';
            const std::int64_t heap_before = start_heap_count();
            const auto start = std::chrono::steady_clock::now();
            bool opened = false;
            bool passed = open(variant, opened);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (ms > limit_ms_) {
                std::cerr << "took " << ms << " ms: " << variant.description << '\n';
                passed = false;
            }
            if (!passed)
                ++tally.failed;
            else if (opened)
                ++tally.opened;
            else
                ++tally.refused;
            if (ms > tally.slowest_ms) {
                tally.slowest_ms = ms;
                tally.slowest = variant.description;
                slowest = &variant;
            }
            const std::int64_t held = peak_bytes.load() - heap_before;
            if (held > tally.peak) {
                tally.peak = held;
                tally.peak_variant = variant.description;
            }
            tally.largest = std::max(tally.largest, largest_allocation.load());
        }
        if (!keep.empty() && slowest)
            write_file(keep / ("slowest-" + path.filename().string()), slowest->bytes);
        return tally;
    }

private:
    ui::CEzoApp& app_;
    platform::ManualClock& clock_;
    std::filesystem::path scratch_;
    double limit_ms_;
    std::vector<std::string> messages_;
};

int usage()
{
    std::cerr << "usage: document-damage [--cuts N] [--changes N] [--seed S] [--limit-ms MS] [--keep DIR] FILE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int cuts = 32;
    int changes = 300;
    std::uint32_t seed = 1;
    double limit_ms = 2000.0;
    std::filesystem::path keep;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--cuts" && has_value)
            cuts = std::atoi(argv[++i]);
        else if (arg == "--changes" && has_value)
            changes = std::atoi(argv[++i]);
        else if (arg == "--seed" && has_value)
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--limit-ms" && has_value)
            limit_ms = std::atof(argv[++i]);
        else if (arg == "--keep" && has_value)
            keep = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            files.emplace_back(arg);
    }
    if (files.empty() || cuts < 0 || changes < 0)
        return usage();

    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
#ifdef QUORVEL_HEAP_HOOKS
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
#endif
    platform::MemoryProfile profile;
    platform::set_profile(&profile);
    platform::NullAudio audio;
    platform::set_audio_backend(&audio);
    platform::ManualClock clock{5000};
    platform::set_clock(&clock);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("document-damage-" + std::to_string(::getpid()) + ".qvs");
    int code = 0;
    {
        ui::CEzoApp app;
        app.InitInstance({});
        if (app.main_frame())
            if (ui::CEzoDoc* document = ui::current_document; document && document->lab_view)
                document->lab_view->timer().stop();
        // A copy that would end the program is as much a fault as a crash.
        platform::set_message_handler([](platform::MessageKind kind, const std::string& message) {
            if (kind == platform::MessageKind::Fatal) {
                std::cerr << "fatal error: " << message << '\n';
                std::abort();
            }
        });
        Table table(app, clock, scratch, limit_ms);
        Tally total;
        int file_index = 0;
        for (const auto& file : files) {
            const Tally tally = table.run(file, cuts, changes, seed + static_cast<std::uint32_t>(file_index++), keep);
            std::cout << file.filename().string() << ": " << tally.text() << std::endl;
            total.add(tally);
        }
        std::cout << "total: " << total.text() << std::endl;
        if (total.failed)
            code = 1;
        app.ExitInstance();
    }
    std::filesystem::remove(scratch);
    platform::set_message_handler({});
    platform::set_clock(nullptr);
    platform::set_audio_backend(nullptr);
    platform::set_profile(nullptr);
    return code;
}
