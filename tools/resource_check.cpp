// Runs the built program on inputs far larger than anything it keeps, made
// on the fly and fed through a pipe (nothing is written to disk), and checks
// that its peak resident memory stays under a fixed bound and that each run
// ends as the reading rules say. For kestrin: the exact standard output
// after the banner, " Fini " on standard error, exit status 0. For
// kestrin-conv: one output line per input line (the overlong ones error
// lines), one message per error line, exit status 0 or 1; on one thread
// (-j 1) under 8 MiB, and on 64 (-j 64, the most cores it plans for)
// under 64 MiB.
//
//   resource_check <path of the built kestrin or kestrin-conv>
//
// The program must be an optimised build without sanitizers: those keep
// shadow memory of their own.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr long memory_limit_kib = 8L * 1024;
constexpr long threads_memory_limit_kib = 64L * 1024;
constexpr std::size_t block_size = std::size_t{64} * 1024;
constexpr std::size_t kept_output = 1 << 20;  // a runaway output is cut here and fails
constexpr auto run_timeout = std::chrono::seconds(60);

constexpr std::string_view empty_record = " \r\n";
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view latitude_prompt = " Latitude  en d.dd (+ au Nord , - au Sud )       phi = ";
constexpr std::string_view longitude_prompt = " Longitude en d.dd (+ a l'Est,  - a l'Ouest ) lambda = ";
constexpr std::string_view fini = " Fini \r\n";

// An input: `prefix`, then `block` written `repeat` times, then `suffix`.
struct Input {
    std::string prefix;
    std::string block;
    std::size_t repeat = 0;
    std::string suffix;

    std::size_t size() const { return prefix.size() + block.size() * repeat + suffix.size(); }
};

struct Outcome {
    std::string out;
    std::size_t out_bytes = 0;
    std::string err;
    bool exited = false;
    int status = -1;
    int signal = 0;
    bool timed_out = false;
    long max_rss_kib = 0;
    double seconds = 0;
    double cpu_seconds = 0;
};

// `pattern` repeated, whole, to fill about one block.
std::string fill_block(std::string_view pattern) {
    std::string block;
    while (block.size() + pattern.size() <= block_size) block.append(pattern);
    return block;
}

// An input of `prefix`, then `pattern` repeated to at least `bytes`, then `suffix`.
Input repeated(std::string prefix, std::string_view pattern, std::size_t bytes, std::string suffix) {
    std::string block = fill_block(pattern);
    const std::size_t repeat = (bytes + block.size() - 1) / block.size();
    return {std::move(prefix), std::move(block), repeat, std::move(suffix)};
}

void fail(const char* what) {
    static_cast<void>(std::fprintf(stderr, "resource_check: %s: %s\n", what, std::strerror(errno)));
    std::exit(2);
}

void take(int& fd, std::string& into, std::size_t* counted) {
    char buffer[block_size];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        const std::size_t kept =
            std::min(static_cast<std::size_t>(n), kept_output - std::min(kept_output, into.size()));
        into.append(buffer, kept);
        if (counted != nullptr) *counted += static_cast<std::size_t>(n);
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    close(fd);
    fd = -1;
}

Outcome run(const char* program, const Input& input, const char* option = nullptr, const char* value = nullptr) {
    int in[2];
    int out[2];
    int err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) fail("pipe2");
    const auto start = std::chrono::steady_clock::now();
    // A plain fork: the child's memory before exec is the little this tool
    // has touched, and it counts towards the peak the kernel reports.
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execl(program, program, option, value, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    int feed = in[1];
    int out_fd = out[0];
    int err_fd = err[0];
    if (fcntl(feed, F_SETFL, O_NONBLOCK) != 0) fail("fcntl");

    Outcome o;
    // What is left to write: a piece of the prefix, a block or the suffix.
    std::string_view pending = input.prefix;
    std::size_t blocks_left = input.repeat;
    bool suffix_sent = false;
    auto next_piece = [&] {
        while (pending.empty() && !suffix_sent) {
            if (blocks_left > 0) {
                --blocks_left;
                pending = input.block;
            } else {
                suffix_sent = true;
                pending = input.suffix;
            }
        }
    };
    next_piece();
    if (pending.empty()) {
        close(feed);
        feed = -1;
    }

    const auto deadline = start + run_timeout;
    while (out_fd >= 0 || err_fd >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            o.timed_out = true;
            break;
        }
        pollfd fds[3];
        nfds_t n = 0;
        if (feed >= 0) fds[n++] = {feed, POLLOUT, 0};
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        if (poll(fds, n, 1000) < 0 && errno != EINTR) fail("poll");
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == feed) {
                const ssize_t w = write(feed, pending.data(), pending.size());
                if (w > 0) {
                    pending.remove_prefix(static_cast<std::size_t>(w));
                    next_piece();
                } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                    pending = {};  // the program has stopped reading
                    suffix_sent = true;
                    blocks_left = 0;
                }
                if (pending.empty()) {
                    close(feed);
                    feed = -1;
                }
            } else if (fds[i].fd == out_fd) {
                take(out_fd, o.out, &o.out_bytes);
            } else if (fds[i].fd == err_fd) {
                take(err_fd, o.err, nullptr);
            }
        }
    }
    if (feed >= 0) close(feed);
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) fail("wait4");
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    o.max_rss_kib = usage.ru_maxrss;  // kibibytes on Linux
    if (WIFEXITED(status)) {
        o.exited = true;
        o.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        o.signal = WTERMSIG(status);
    }
    return o;
}

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

struct Case {
    const char* name;
    Input input;
    std::string after_banner;  // the whole standard output after the banner
};

// The bytes of standard output, kept whole: `head` and then `tail`
// repeated `repeat` times.
struct Expected {
    std::string out_head;
    std::string out_tail;
    std::size_t out_repeat = 0;
    std::string err;
    int status = 0;

    std::size_t size() const { return out_head.size() + out_tail.size() * out_repeat; }
};

struct ConvCase {
    const char* name;
    Input input;
    Expected expected;
};

int check_conv(const char* program) {
    constexpr std::size_t gib = std::size_t{1} << 30;
    const std::string too_long = "ERREUR : ligne trop longue (plus de 65536 octets)\n";
    const std::string message = "kestrin-conv: -:1: ligne trop longue (plus de 65536 octets)\n";
    // GeoConvert gives 32n 334201 5077665 and 32TLR3420077664.
    const std::string mont_blanc = "32T 0334201 5077665 32TLR3420077664\n";
    std::vector<ConvCase> cases = {
        {"a line of 1 GiB of digits, no line feed",
         repeated("", "1111111111111111", gib, ""),
         {too_long, "", 0, message, 1}},
        {"a comment of 1 GiB, then a position",
         repeated("#", "# un commentaire sans fin, 45 7 ", gib, "\n45.8326 6.8652\n"),
         {too_long + mont_blanc, "", 0, message, 1}},
        {"a line of 1 GiB of NUL bytes", repeated("", std::string(64, '\0'), gib, "\n"), {too_long, "", 0, message, 1}},
        {"2 million positions",
         repeated("", "45.8326 6.8652\n", std::size_t{2'000'000} * 15, ""),
         {"", mont_blanc, 0, "", 0}},
        {"10 million empty lines", repeated("", "\n", 10'000'000, ""), {"", "\n", 0, "", 0}},
        {"a table of 2 million rows",
         repeated("lat;lon;nom\n", "45,8326;6,8652;Mont Blanc\n", std::size_t{2'000'000} * 25, ""),
         {"lat;lon;nom;zone;est;nord;mgrs\n", "45,8326;6,8652;Mont Blanc;32T;0334201;5077665;32TLR3420077664\n", 0, "",
          0}},
        {"a table's quoted field left open over 1 GiB",
         repeated("lat;lon\n45,8326;\"", "abcdefghijklmnop", gib, ""),
         {"lat;lon;zone;est;nord;mgrs\n" + too_long, "", 0,
          "kestrin-conv: -:2: ligne trop longue (plus de 65536 octets)\n", 1}},
    };
#if KESTRIN_FILES
    const auto repeated_text = [](std::string_view text, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.append(text);
        return s;
    };
    // GPX: a long track in constant memory, then hostile files of a
    // gibibyte refused early (what came before them written).
    const std::string track_point = "<trkpt lat=\"45.8326\" lon=\"6.8652\"/>\n";
    const Input track = repeated("<gpx><trk><trkseg>\n", track_point, std::size_t{128} << 20, "");
    const std::size_t track_points = track.repeat * (track.block.size() / track_point.size());
    cases.push_back(
        {"a GPX track of 128 MiB, left open",
         track,
         {"<gpx><trk><trkseg>\n",
          "<trkpt lat=\"45.8326\" lon=\"6.8652\"><cmt>32T 0334201 5077665 32TLR3420077664</cmt></trkpt>\n", 0,
          "kestrin-conv: -:" + std::to_string(track_points + 2) + ":1: XML mal forme (expat : no element found)\n",
          2}});
    const std::string too_long_markup = ": balise, attribut ou commentaire trop long (plus de 1048576 octets)\n";
    cases.push_back({"a GPX attribute of 1 GiB",
                     repeated("<gpx><wpt lat=\"1\" lon=\"1\" x=\"", "abcdefghijklmnop", gib, ""),
                     {"<gpx>", "", 0, "kestrin-conv: -:1:6" + too_long_markup, 2}});
    cases.push_back({"a GPX comment of 1 GiB",
                     repeated("<gpx>\n<!--", "abcdefghijklmnop", gib, ""),
                     {"<gpx>\n", "", 0, "kestrin-conv: -:2:1" + too_long_markup, 2}});
    cases.push_back({"GPX elements nested 1 GiB deep",
                     repeated("<gpx>", "<e>", gib / 3, ""),
                     {"<gpx>" + repeated_text("<e>", 256), "", 0,
                      "kestrin-conv: -:1:771: elements imbriques trop profondement (plus de 256 niveaux)\n", 2}});
    cases.push_back({"a GPX name of 1 GiB",
                     repeated("<gpx><wpt lat=\"1\" lon=\"1\"><name>", "abcdefghijklmnop", gib, ""),
                     {"<gpx>", "", 0, "kestrin-conv: -:1:33: texte trop long (plus de 4096 octets)\n", 2}});
#endif
    bool all_good = true;
    std::printf("%-52s %14s %8s %8s %10s\n", "input", "bytes", "seconds", "cpu s", "peak KiB");
    struct Threads {
        const char* jobs;
        long limit_kib;
        const char* limit;
    };
    constexpr Threads threads[] = {{"1", memory_limit_kib, "8 MiB"}, {"64", threads_memory_limit_kib, "64 MiB"}};
    for (const Threads& t : threads) {
        std::printf("-j %s\n", t.jobs);
        for (ConvCase c : cases) {
            // A repeated input gives its output line once per repetition.
            if (!c.expected.out_tail.empty()) {
                c.expected.out_repeat = c.input.repeat * static_cast<std::size_t>(std::count(
                                                             c.input.block.begin(), c.input.block.end(), '\n'));
            }
            const Outcome o = run(program, c.input, "-j", t.jobs);
            std::printf("%-52s %14zu %8.2f %8.2f %10ld\n", c.name, c.input.size(), o.seconds, o.cpu_seconds,
                        o.max_rss_kib);
            static_cast<void>(std::fflush(stdout));
            auto problem = [&](const std::string& what) {
                std::printf("  FAILED: %s\n", what.c_str());
                all_good = false;
            };
            if (o.timed_out) problem("did not end in time");
            if (!o.exited) problem("killed by a signal");
            if (o.exited && o.status != c.expected.status) problem("unexpected exit status");
            if (o.err != c.expected.err) problem("standard error differs");
            if (o.out_bytes != c.expected.size()) problem("standard output has the wrong length");
            std::string start = c.expected.out_head;
            while (start.size() < o.out.size() && !c.expected.out_tail.empty()) start += c.expected.out_tail;
            if (o.out != start.substr(0, o.out.size())) problem("standard output differs");
            if (o.max_rss_kib >= t.limit_kib) problem(std::string("peak resident memory at or over ") + t.limit);
        }
    }
    std::printf(all_good ? "all within bounds\n" : "FAILED\n");
    return all_good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        static_cast<void>(std::fprintf(stderr, "usage: %s <path of the built kestrin>\n", argv[0]));
        return 2;
    }
    const char* program = argv[1];
    static_cast<void>(signal(SIGPIPE, SIG_IGN));
    if (std::string_view(program).ends_with("kestrin-conv")) return check_conv(program);

    // The banner is what a run on no input writes before its first prompt.
    const Outcome none = run(program, {});
    const std::string first_prompt = cat({empty_record, latitude_prompt});
    if (!none.exited || none.status != 0 || none.err != fini || !none.out.ends_with(first_prompt)) {
        static_cast<void>(std::fprintf(stderr, "resource_check: %s does not run as kestrin on empty input\n", program));
        return 1;
    }
    const std::string banner = none.out.substr(0, none.out.size() - first_prompt.size());

    constexpr std::size_t gib = std::size_t{1} << 30;
    const std::vector<Case> cases = {
        // 2^30 digits: a number far beyond the largest double (status 64),
        // so the latitude is asked again, and input ends there.
        {"a line of 1 GiB of digits, no line feed", repeated("", "1111111111111111", gib, ""),
         cat({empty_record, latitude_prompt, line_end, latitude_prompt})},
        // The latitude is read; the rest of its line is dropped, however
        // long, and the input ends at the longitude.
        {"a value, then 1 GiB more of its line, no line feed",
         repeated("45 ", "degres, 7 / (1, 2) 'texte' \"x\" T .5e3\t", gib, ""),
         cat({empty_record, latitude_prompt, longitude_prompt, line_end})},
        // A quoted text that never closes takes every line to the end of the
        // input (status 59); the latitude is asked again, and input ends.
        {"a quoted text open over 100 MB of lines",
         repeated("45\n'", "une ligne de texte sans fin, 45 / 7 ( ) '' \"guillemets\" \r\n", 100'000'000, ""),
         cat({empty_record, latitude_prompt, longitude_prompt, line_end, latitude_prompt})},
        // Empty lines are passed over to the first value, a slash (the
        // latitude keeps its start value); input ends at the longitude.
        {"10 million empty lines, then a slash", repeated("", "\n", 10'000'000, "/\n"),
         cat({empty_record, latitude_prompt, longitude_prompt, line_end})},
    };

    bool all_good = true;
    std::printf("%-52s %14s %8s %8s %10s\n", "input", "bytes", "seconds", "cpu s", "peak KiB");
    std::printf("%-52s %14zu %8.2f %8.2f %10ld\n", "no input (the banner)", std::size_t{0}, none.seconds,
                none.cpu_seconds, none.max_rss_kib);
    all_good = none.max_rss_kib < memory_limit_kib;
    for (const Case& c : cases) {
        const Outcome o = run(program, c.input);
        std::printf("%-52s %14zu %8.2f %8.2f %10ld\n", c.name, c.input.size(), o.seconds, o.cpu_seconds, o.max_rss_kib);
        static_cast<void>(std::fflush(stdout));
        auto problem = [&](const char* what) {
            std::printf("  FAILED: %s\n", what);
            all_good = false;
        };
        if (o.timed_out) problem("did not end in time");
        if (!o.exited) problem("killed by a signal");
        if (o.exited && o.status != 0) problem("exit status not 0");
        if (o.err != fini) problem("standard error is not \" Fini \" and CR LF");
        if (o.out_bytes != o.out.size() || o.out != banner + c.after_banner) problem("standard output differs");
        if (o.max_rss_kib >= memory_limit_kib) problem("peak resident memory at or over 8 MiB");
    }
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("(for comparison, this tool's own peak: %ld KiB)\n", self.ru_maxrss);
    std::printf(all_good ? "all within bounds\n" : "FAILED\n");
    return all_good ? 0 : 1;
}
