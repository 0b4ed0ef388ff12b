#include "platform/system_platform.hpp"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <string>

namespace platform {

namespace {

HANDLE handle_of(Stream stream) {
    return GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// Most bytes one call is given: the calls count in DWORDs.
constexpr std::size_t most_per_call = 1U << 30U;

class Win32File final : public InputFile {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;
    Win32File(Win32File&&) = delete;
    Win32File& operator=(Win32File&&) = delete;
    ~Win32File() override { static_cast<void>(CloseHandle(handle_)); }

    InputChunk read(std::span<char> buffer) override {
        DWORD n = 0;
        const auto size = static_cast<DWORD>(std::min(buffer.size(), most_per_call));
        if (ReadFile(handle_, buffer.data(), size, &n, nullptr) == 0) {
            return {GetLastError() == ERROR_HANDLE_EOF ? InputChunk::Kind::end : InputChunk::Kind::failed, 0};
        }
        if (n == 0) return {InputChunk::Kind::end, 0};
        return {InputChunk::Kind::bytes, n};
    }

private:
    HANDLE handle_;
};

OpenFailure failure_of(DWORD error, const std::string& path) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return OpenFailure::not_found;
    case ERROR_ACCESS_DENIED: {
        // A directory is refused as access denied: tell the two apart.
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return OpenFailure::directory;
        }
        return OpenFailure::access_refused;
    }
    case ERROR_SHARING_VIOLATION:
        return OpenFailure::access_refused;
    default:
        return OpenFailure::other;
    }
}

}  // namespace

// Nothing to prepare: a pipe whose reader has gone fails the write
// (ERROR_NO_DATA, ERROR_BROKEN_PIPE) instead of ending the process.
SystemPlatform::SystemPlatform() : Platform("\r\n") {}

InputChunk SystemPlatform::read_input(std::span<char> buffer) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const auto size = static_cast<DWORD>(std::min(buffer.size(), most_per_call));
    for (;;) {
        DWORD n = 0;
        SetLastError(ERROR_SUCCESS);
        const bool ok = ReadFile(input, buffer.data(), size, &n, nullptr) != 0;
        const DWORD error = GetLastError();  // cleared above: a success may leave it as it was
        // A message-mode pipe may hand a message over in pieces.
        if (n > 0 && (ok || error == ERROR_MORE_DATA)) return {InputChunk::Kind::bytes, n};
        // Control-C at the console aborts the read; the console's own
        // handler is ending the process meanwhile, so the read is waited
        // out rather than taken for the end of input.
        if (error == ERROR_OPERATION_ABORTED) {
            Sleep(50);
            continue;
        }
        // A pipe in non-blocking mode with nothing in it yet: a slow stream,
        // not a failure. Windows has no wait on such a pipe; a short sleep
        // keeps the wait from spinning.
        if (error == ERROR_NO_DATA) {
            Sleep(5);
            continue;
        }
        if (ok || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {InputChunk::Kind::end, 0};
        return {InputChunk::Kind::failed, 0};
    }
}

OpenedFile SystemPlatform::open_input(std::string_view name) {
    const std::string path(name);
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {nullptr, failure_of(GetLastError(), path)};
    return {std::make_unique<Win32File>(file), OpenFailure::other};
}

WriteResult SystemPlatform::write(Stream stream, std::string_view bytes) {
    const HANDLE output = handle_of(stream);
    while (!bytes.empty()) {
        DWORD n = 0;
        const auto size = static_cast<DWORD>(std::min(bytes.size(), most_per_call));
        if (WriteFile(output, bytes.data(), size, &n, nullptr) == 0) {
            // A pipe whose reader has closed its end: ERROR_NO_DATA while
            // the pipe is being closed, ERROR_BROKEN_PIPE once it is.
            const DWORD error = GetLastError();
            return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? WriteResult::reader_gone
                                                                        : WriteResult::failed;
        }
        if (n == 0) return WriteResult::failed;
        bytes.remove_prefix(n);
    }
    return WriteResult::written;
}

bool SystemPlatform::input_is_character_device() {
    return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
}

// The console hands control-Z over as a byte already, and control-C is left
// to its own handling, which ends the process.
void SystemPlatform::release_suspend_key() {}

// No space is set aside ahead on Windows: its writes go on as they come.
void SystemPlatform::reserve_output(std::size_t /*bytes*/) {}

void SystemPlatform::release_output() {}

void SystemPlatform::finish_run(int status) { ExitProcess(static_cast<UINT>(status)); }

bool is_native_help_switch(std::string_view argument) { return argument == "/?"; }

Manuals manuals() { return Manuals::html_files; }

int usable_cores() {
    // A process on more than 64 processors spans processor groups; its mask
    // is then that of one group, which is what it runs on at first.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return std::popcount(static_cast<unsigned long long>(process));
    }
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

// An anonymous pipe's size is fixed when it is created, by its creator.
void widen_output_pipe() {}

}  // namespace platform
