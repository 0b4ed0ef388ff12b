/*
 * Serves input, files and output from memory and plays the faults chosen in Options. Standard
 * input and opened files both go through deliver, which hands out the next bytes and shortens a
 * view of what remains. They also share next_chunk and its counter, so the turn of chunk sizes
 * runs across all of them in the order of the reads.
 */
#include "support/memory_platform.hpp"

#include <algorithm>
#include <memory>
#include <utility>

namespace testing_support {

using platform::InputChunk;

namespace {

// Copies the next piece of `rest` into `buffer`, at most `most` bytes.
InputChunk deliver(std::string_view& rest, std::span<char> buffer, std::size_t most) {
    const std::size_t n = std::min({rest.size(), buffer.size(), most});
    std::copy_n(rest.data(), n, buffer.data());
    rest.remove_prefix(n);
    return {InputChunk::Kind::bytes, n};
}

// Keeps a view of the contents held in the platform's map, so the platform must outlive it, and
// the file must not be replaced under the same name while open.
class MemoryInputFile final : public platform::InputFile {
public:
    MemoryInputFile(MemoryPlatform& platform, const MemoryFile& file)
        : platform_(platform), rest_(file.contents), fails_after_(file.fails_after) {}

    InputChunk read(std::span<char> buffer) override {
        // Tested before the end: with 3 bytes of contents, fails_after 3 gives a failure after the
        // last byte, and 4 gives a normal end. It also keeps the subtraction below above zero.
        if (delivered_ >= fails_after_) return {InputChunk::Kind::failed, 0};
        if (rest_.empty()) return {InputChunk::Kind::end, 0};
        const InputChunk chunk = deliver(rest_, buffer, std::min(platform_.next_chunk(), fails_after_ - delivered_));
        delivered_ += chunk.count;
        return chunk;
    }

private:
    MemoryPlatform& platform_;
    std::string_view rest_;
    std::size_t fails_after_;
    std::size_t delivered_ = 0;
};

}  // namespace

// The base takes line_end before options is moved from, since bases are initialised first. The
// input is only viewed, so the caller must keep its bytes alive.
MemoryPlatform::MemoryPlatform(std::string_view input, Options options)
    : Platform(options.line_end), input_(input), options_(std::move(options)) {}

std::size_t MemoryPlatform::next_chunk() {
    const std::size_t most =
        options_.chunk_sizes.empty() ? options_.chunk : options_.chunk_sizes[reads_ % options_.chunk_sizes.size()];
    // Every call uses up a turn: sizes 3 and 5 give 3, 5, 3 and so on.
    ++reads_;
    // At least 1, so a configured size of 0 cannot produce an empty read that makes no progress.
    return std::max<std::size_t>(1, std::min(most, options_.chunk));
}

InputChunk MemoryPlatform::read_input(std::span<char> buffer) {
    if (input_.empty()) {
        if (!options_.fail_reads) return {InputChunk::Kind::end, 0};
        ++failed_reads_;
        return {InputChunk::Kind::failed, 0};
    }
    return deliver(input_, buffer, next_chunk());
}

platform::OpenedFile MemoryPlatform::open_input(std::string_view name) {
    // Added files win over a refusal of the same name. The failure reason returned beside an
    // opened file is only a filler.
    if (const auto file = files_.find(name); file != files_.end()) {
        return {std::make_unique<MemoryInputFile>(*this, file->second), platform::OpenFailure::other};
    }
    if (const auto refused = refused_.find(name); refused != refused_.end()) return {nullptr, refused->second};
    return {nullptr, platform::OpenFailure::not_found};
}

platform::WriteResult MemoryPlatform::write(platform::Stream stream, std::string_view bytes) {
    using platform::WriteResult;
    if (stream == platform::Stream::error) {
        if (options_.error_fails) return WriteResult::failed;
        error_.append(bytes);
        return WriteResult::written;
    }
    // A write is taken whole or refused whole. With room for 10 and 8 used, 3 more bytes are
    // refused and the count stays at 8. The min keeps the unsigned subtraction from wrapping.
    if (bytes.size() > options_.output_room - std::min(output_bytes_, options_.output_room)) {
        return options_.output_reader_leaves ? WriteResult::reader_gone : WriteResult::failed;
    }
    output_bytes_ += bytes.size();
    ++output_writes_;
    if (options_.keep_output) output_.append(bytes);
    return WriteResult::written;
}

bool MemoryPlatform::input_is_character_device() {
    ++device_tests_;
    return options_.character_device;
}

void MemoryPlatform::release_suspend_key() { suspend_key_released_ = true; }

// Unwinds to the test that catches RunEnded, so destructors on the way still run.
void MemoryPlatform::finish_run(int status) { throw RunEnded{status}; }

// Replaces the input alone; captured output, counters and the turn of chunk sizes carry on.
void MemoryPlatform::rewind(std::string_view input) { input_ = input; }

}  // namespace testing_support
