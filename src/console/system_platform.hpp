// The platform of the real program: the process's own standard streams.
// One source per system implements it (system_platform_posix.cpp: file
// descriptors, fstat, termios, sigaction, _exit); the build picks the one
// of its target, and nothing else knows which it is.
#pragma once

#include "console/platform.hpp"

namespace console {

class SystemPlatform final : public Platform {
public:
    /// Ignores SIGPIPE, so that a closed pipe on standard output is a failed
    /// write (reported, nonzero exit) rather than a silent death by signal.
    SystemPlatform();

    InputChunk read_input(std::span<char> buffer) override;
    bool write_all(Stream stream, std::string_view bytes) override;
    bool input_is_character_device() override;
    void release_suspend_key() override;

private:
    void finish_run(int status) override;
};

}  // namespace console
