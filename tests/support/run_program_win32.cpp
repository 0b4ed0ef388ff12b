// The runner on Windows: the program is started with CreateProcess, its
// standard handles a pipe, a file, a directory or none, and threads feed
// its input and take its output while the run waits for it to end.
#include "support/run_program.hpp"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// GetLastError holds the latest failure of this thread, so a check must directly follow the call
// it judges.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::to_string(GetLastError()));
}

// Owns one handle and closes it on destruction; copying is barred because two owners would close
// the same handle twice. Both null and INVALID_HANDLE_VALUE count as empty, since Windows
// functions use either for failure. Closing early is fine, as the destructor then finds nothing
// left.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    void close() {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
};

// A pipe whose `inherited` end (0 the reading, 1 the writing) goes to the
// program; ours stays with us.
void make_pipe(Handle& read, Handle& write, int inherited) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    check(CreatePipe(&read.h, &write.h, &inherit, 0) != 0, "CreatePipe");
    // CreatePipe made both ends inheritable, so ours is taken back here. A program that inherited
    // the writing end of its own input would never see that input end.
    check(SetHandleInformation(inherited == 0 ? write.h : read.h, HANDLE_FLAG_INHERIT, 0) != 0, "SetHandleInformation");
}

// A command line that the C runtime splits back into these words.
std::string quoted(const std::string& word) {
    std::string text = "\"";
    // Backslashes are counted and held back, because their meaning depends on what follows: before
    // an ordinary character they stand for themselves, before a quote they must be doubled.
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes three: two for the backslash itself and one to
        // escape the quote.
        if (c == '"') backslashes = backslashes * 2 + 1;
        text.append(backslashes, '\\');
        backslashes = 0;
        text.push_back(c);
    }
    text.append(backslashes * 2, '\\');
    text.push_back('"');
    return text;
}

// Takes what `from` gives until it ends, or until `most` bytes are in.
void take(HANDLE from, std::string& into, std::size_t most) {
    char buffer[65536];
    while (into.size() < most) {
        DWORD n = 0;
        // Taking the minimum before the cast keeps the value at 65536 or less, even when `most` is
        // npos, which means no limit.
        const auto want = static_cast<DWORD>(std::min(sizeof buffer, most - into.size()));
        // A failed read is how a pipe reports that its last writing end has closed.
        if (ReadFile(from, buffer, want, &n, nullptr) == 0 || n == 0) return;
        into.append(buffer, n);
    }
}

// Stops quietly when a write fails, as it does once the program has closed its input.
void give(HANDLE to, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        if (WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) == 0 || n == 0) return;
        bytes.remove_prefix(n);
    }
}

}  // namespace

// run_program throws for whatever this denies, so the terminal and full-device cases in its
// switches are there only for completeness.
bool can_run(const RunOptions& options) {
    return options.input != Input::terminal && options.output != Output::full_device && options.error == Output::pipe;
}

std::string kestrin_path() { return KESTRIN_BINARY; }

std::vector<std::string> command_words(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

ProgramRun run_kestrin(std::string_view input, RunOptions options) {
    return run_program(kestrin_path(), {}, input, options);
}

ProgramRun run_program(const std::string& path, const std::vector<std::string>& arguments, std::string_view input,
                       RunOptions options) {
    if (!can_run(options)) throw std::runtime_error("run_program: these streams cannot be set up on Windows");
    ProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

    Handle child_in;
    Handle feed;
    std::string input_file;
    switch (options.input) {
    case Input::pipe:
        make_pipe(child_in, feed, 0);
        if (options.nonblocking_input) {
            // The mode is set on the program's end alone, so its reads return at once on an empty
            // pipe while our writes still wait for room.
            DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
            check(SetNamedPipeHandleState(child_in.h, &mode, nullptr, nullptr) != 0, "SetNamedPipeHandleState");
        }
        break;
    case Input::file: {
        char directory[MAX_PATH];
        char name[MAX_PATH];
        // With 0 as its number argument GetTempFileName also creates the file, which is then
        // overwritten below.
        check(GetTempPathA(MAX_PATH, directory) != 0 && GetTempFileNameA(directory, "kst", 0, name) != 0,
              "GetTempFileName");
        input_file = name;
        {
            // Opened without sharing, so this handle must close at the end of the block before the
            // file can be opened for reading.
            Handle writing(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            check(writing.h != INVALID_HANDLE_VALUE, "CreateFile");
            give(writing.h, input);
        }
        child_in.h =
            CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        check(child_in.h != INVALID_HANDLE_VALUE, "CreateFile");
        break;
    }
    case Input::directory: {
        char directory[MAX_PATH];
        check(GetTempPathA(MAX_PATH, directory) != 0, "GetTempPath");
        // Windows opens a directory with CreateFile only when FILE_FLAG_BACKUP_SEMANTICS is given.
        child_in.h = CreateFileA(directory, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        check(child_in.h != INVALID_HANDLE_VALUE, "CreateFile directory");
        break;
    }
    case Input::closed:
    case Input::terminal:
        break;
    }

    Handle out_read;
    Handle child_out;
    switch (options.output) {
    case Output::pipe:
        make_pipe(out_read, child_out, 1);
        break;
    case Output::reader_gone:
        make_pipe(out_read, child_out, 1);
        out_read.close();
        break;
    case Output::closed:
    case Output::full_device:
        break;
    }
    Handle err_read;
    Handle child_err;
    make_pipe(err_read, child_err, 1);

    std::string command = quoted(path);
    for (const std::string& argument : arguments) command.append(1, ' ').append(quoted(argument));

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // A stream the program does not get is no handle at all.
    const auto given = [](const Handle& handle) { return handle.h == INVALID_HANDLE_VALUE ? nullptr : handle.h; };
    startup.hStdInput = given(child_in);
    startup.hStdOutput = given(child_out);
    startup.hStdError = given(child_err);
    PROCESS_INFORMATION process{};
    // No program name is passed, so Windows takes it from the first quoted word; the quotes keep a
    // path with spaces whole. TRUE lets the inheritable handles through.
    check(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0,
          "CreateProcess");
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    // While we held these copies, the readers would never see an end and the feeder's writes would
    // not fail when the program is gone.
    child_in.close();
    child_out.close();
    child_err.close();

    std::thread feeder;
    if (feed.h != INVALID_HANDLE_VALUE) {
        // Input and output need separate threads: pipe buffers are limited, and one thread writing
        // a long input could wait on a program that is itself waiting for its output to be taken.
        // The threads use locals by reference, so they must be joined before the return.
        feeder = std::thread([&] {
            const std::size_t undelayed = std::min(options.delay_after, input.size());
            // With 10 bytes and `delay_after` 4, 4 go out, the thread sleeps, and 6 follow.
            // Without a delay `delay_after` has no effect.
            if (options.input_delay.count() > 0) {
                give(feed.h, input.substr(0, undelayed));
                Sleep(static_cast<DWORD>(options.input_delay.count()));
                give(feed.h, input.substr(undelayed));
            } else {
                give(feed.h, input);
            }
            // This is what gives the program its end of input.
            feed.close();
        });
    }
    std::thread output_taker;
    if (out_read.h != INVALID_HANDLE_VALUE) {
        output_taker = std::thread([&] {
            take(out_read.h, run.out, options.output_taken);
            out_read.close();  // the reader goes away once it has had its fill
        });
    }
    std::thread error_taker([&] { take(err_read.h, run.err, std::string::npos); });

    const auto timeout = static_cast<DWORD>(options.timeout.count());
    if (WaitForSingleObject(process_handle.h, timeout) != WAIT_OBJECT_0) {
        TerminateProcess(process_handle.h, 255);
        // TerminateProcess only requests the end; waiting makes the exit code and times below
        // final.
        WaitForSingleObject(process_handle.h, INFINITE);
        run.timed_out = true;
    }
    // Its ends of the pipes are closed with it: our readers see the end.
    error_taker.join();
    if (output_taker.joinable()) output_taker.join();
    // A program that ended before reading everything has closed the last
    // reading end: the feeder's write fails and it is done.
    if (feeder.joinable()) feeder.join();

    DWORD code = 0;
    check(GetExitCodeProcess(process_handle.h, &code) != 0, "GetExitCodeProcess");
    // There are no signals here, so a crash counts as an exit with its exception code as status:
    // 0xC0000005 becomes -1073741819. After a timeout the status is 255 if the termination took
    // effect.
    run.exited = !run.timed_out;
    run.exit_status = static_cast<int>(code);
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetProcessTimes(process_handle.h, &created, &ended, &kernel, &user) != 0) {
        const auto ticks = [](FILETIME t) {
            return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32U) | t.dwLowDateTime;
        };
        // Process times count units of 100 ns in two 32-bit halves, so ten make a microsecond:
        // 156250 units are 15625 microseconds.
        run.cpu_time = std::chrono::microseconds((ticks(kernel) + ticks(user)) / 10);
    }
    // The file was opened without delete sharing, so it can go only after the program and our own
    // handle have let go of it.
    if (!input_file.empty()) DeleteFileA(input_file.c_str());
    return run;
}

}  // namespace testing_support
