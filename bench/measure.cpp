// Runs one program with standard input from a file and standard output to
// a file (truncated first) or a device, standard error to /dev/null, and
// prints its wall time in nanoseconds and its peak resident memory in KiB:
//   kestrin_measure INPUT OUTPUT PROGRAM [ARGUMENT...]
// The clock runs from just before fork to the end of wait4, so process
// creation, loading and exit are part of the time, as they are for a script.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s input output program [argument...]\n", argv[0]);
        return 2;
    }
    const int input = open(argv[1], O_RDONLY);
    const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = open("/dev/null", O_WRONLY);
    if (input < 0 || output < 0 || error < 0) {
        std::perror("kestrin_measure: open");
        return 2;
    }

    const long long start = now_ns();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("kestrin_measure: fork");
        return 2;
    }
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("kestrin_measure: wait4");
            return 2;
        }
    }
    const long long elapsed = now_ns() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "kestrin_measure: %s did not end with status 0\n", argv[3]);
        return 1;
    }
    // ru_maxrss is in KiB on Linux.
    std::printf("%lld %ld\n", elapsed, usage.ru_maxrss);
    return 0;
}
