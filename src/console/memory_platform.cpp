/*
 * Reads consume a view of the caller's bytes from the front, so those bytes must outlive their
 * reading, while writes are captured in strings the platform owns.
 */
#include "console/memory_platform.hpp"

#include <algorithm>

namespace console {

MemoryPlatform::MemoryPlatform(std::string_view input, Options options) : input_(input), options_(options) {}

InputChunk MemoryPlatform::read_input(std::span<char> buffer) {
    if (input_.empty()) {
        if (!options_.fail_reads) return {InputChunk::Kind::end, 0};
        ++failed_reads_;
        return {InputChunk::Kind::failed, 0};
    }
    // With 10 bytes left, a buffer of 256 and a chunk of 4, reads give 4, 4 and 2; a chunk of 0
    // would never advance.
    const std::size_t n = std::min({input_.size(), buffer.size(), options_.chunk});
    std::copy_n(input_.data(), n, buffer.data());
    input_.remove_prefix(n);
    return {InputChunk::Kind::bytes, n};
}

bool MemoryPlatform::write_all(Stream stream, std::string_view bytes) {
    if (stream == Stream::error) {
        error_.append(bytes);
        return true;
    }
    // Taken whole or refused whole: with room 10 and 8 bytes written, 3 more exceed the 2 left and
    // change nothing.
    if (bytes.size() > options_.output_room - std::min(output_bytes_, options_.output_room)) return false;
    output_bytes_ += bytes.size();
    ++output_writes_;
    if (options_.keep_output) output_.append(bytes);
    return true;
}

bool MemoryPlatform::input_is_character_device() {
    ++device_tests_;
    return options_.character_device;
}

void MemoryPlatform::release_suspend_key() { suspend_key_released_ = true; }

void MemoryPlatform::finish_run(int status) { throw RunEnded{status}; }

// Captured output, counters and used-up output room carry over.
void MemoryPlatform::rewind(std::string_view input) { input_ = input; }

}  // namespace console
