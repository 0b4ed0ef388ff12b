// Times kestrin from its start to its first prompt, as a user at a terminal
// sees it: the program runs on a pseudo-terminal, and the clock stops when
// the end of the latitude prompt ("phi = ") has arrived on the master side.
//   kestrin_startup PROGRAM [ROUNDS]
// Prints the median, the fastest and the slowest round in microseconds. The
// clock starts just before fork, so process creation and loading count.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view first_prompt_end = "phi = ";
constexpr int default_rounds = 201;

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(2);
}

// One round: nanoseconds from fork to the first prompt.
long long one_round(const char* program) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) fail("kestrin_startup: pseudo-terminal");
    const char* slave_name = ptsname(master);
    if (slave_name == nullptr) fail("kestrin_startup: ptsname");
    const std::string slave_path = slave_name;

    const long long start = now_ns();
    const pid_t child = fork();
    if (child < 0) fail("kestrin_startup: fork");
    if (child == 0) {
        setsid();
        const int slave = open(slave_path.c_str(), O_RDWR);
        if (slave < 0) _exit(127);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    std::string seen;
    char buffer[4096];
    long long elapsed = -1;
    while (elapsed < 0) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(first_prompt_end) != std::string::npos) elapsed = now_ns() - start;
    }
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(master);
    if (elapsed < 0) {
        std::fprintf(stderr, "kestrin_startup: %s never showed its first prompt\n", program);
        std::exit(1);
    }
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s program [rounds]\n", argv[0]);
        return 2;
    }
    const long rounds = argc == 3 ? std::strtol(argv[2], nullptr, 10) : default_rounds;
    if (rounds < 1) {
        std::fprintf(stderr, "kestrin_startup: rounds must be positive\n");
        return 2;
    }
    std::vector<long long> times;
    times.reserve(static_cast<std::size_t>(rounds));
    for (long i = 0; i < rounds; ++i) times.push_back(one_round(argv[1]));
    std::sort(times.begin(), times.end());
    const auto us = [](long long ns) { return static_cast<double>(ns) / 1000.0; };
    std::printf("start to first prompt: median %.0f us, fastest %.0f us, slowest %.0f us (%ld rounds)\n",
                us(times[times.size() / 2]), us(times.front()), us(times.back()), rounds);
    return 0;
}
