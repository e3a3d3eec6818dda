/*
 * Compares two engines, ours and pugixml, by running each case in a fresh process and printing a
 * Markdown table. Main plays both roles: with --one-case it runs one engine once and prints a line
 * of figures, otherwise Report starts this same executable through RunFresh and parses that line.
 * Parent and children meet in a scratch folder, where inputs are prepared, outputs are written and
 * the first pair of each size is compared byte by byte. CrLfWriter and SavePugixml are helpers for
 * writing a pugixml document with CRLF line ends.
 */
#include "FreshRuns.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace bench {
namespace {

// Exits without unwinding, so Report's scratch folder stays behind and the two files of a failed
// comparison can still be examined.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(1);
}

// -1 when the file cannot be examined.
long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// VmHWM of this process in KiB: the peak resident set since exec.
long PeakRssKiB() {
    std::ifstream in("/proc/self/status");
    // atol skips the blanks after the colon and stops at the unit.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// User plus system time: 1 s and 500000 us make 1500 ms.
double CpuMs(const rusage& u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// ---- The child: one case, once ---------------------------------------------------------------------

int OneCase(const Program& program, const std::string& engine, long n, const std::string& dir) {
    if (engine != kOurs && engine != kTheirs) Fail("unknown engine " + engine);
    std::filesystem::create_directories(dir);
    program.prepare(n, dir);  // a hand-run needs its input too; the report made it already
    std::remove(program.output(engine, n, dir).c_str());  // both start without a file to replace

    // CPU time and faults are sampled outside the two clock readings, so the sampling adds nothing
    // to time_ms.
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto t0 = std::chrono::steady_clock::now();
    program.run(engine, n, dir);
    const auto t1 = std::chrono::steady_clock::now();
    ::getrusage(RUSAGE_SELF, &after);

    // The text must match the sscanf format in RunFresh. The peak covers the whole life of the
    // process, prepare included, while the other figures cover program.run alone.
    std::printf("time_ms=%.3f cpu_ms=%.3f peak_rss_kib=%ld minor_faults=%ld major_faults=%ld\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(), CpuMs(after) - CpuMs(before),
                PeakRssKiB(), after.ru_minflt - before.ru_minflt, after.ru_majflt - before.ru_majflt);
    return 0;
}

// ---- The parent: fresh processes ------------------------------------------------------------------

Sample RunFresh(const std::string& engine, long n, const std::string& dir) {
    int fd[2];
    if (::pipe(fd) != 0) Fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe, and both original ends are closed there; its
    // stderr remains the parent's, so messages from Fail still show.
    posix_spawn_file_actions_adddup2(&actions, fd[1], 1);
    posix_spawn_file_actions_addclose(&actions, fd[0]);
    posix_spawn_file_actions_addclose(&actions, fd[1]);
    // Resolved in the child before its exec, when it is still this program, so the same binary is
    // run.
    const std::string self = "/proc/self/exe", size = std::to_string(n);
    // Five entries before the null, as the argc == 5 test in Main expects. The casts only satisfy
    // the signature; posix_spawn does not change the strings.
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--one-case"),
                    const_cast<char*>(engine.c_str()), const_cast<char*>(size.c_str()),
                    const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    // The parent's write end must be closed next, before reading: while it stays open, read would
    // not report end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd[1]);
    // posix_spawn returns the error number itself, hence strerror(spawned) and not errno.
    if (spawned != 0) Fail(std::string("cannot start a case: ") + std::strerror(spawned));
    std::string out;
    char buffer[256];
    // Reads until the child closes its end, retrying after a signal. Draining the pipe before
    // waiting means the child cannot block on a full one.
    for (ssize_t got; (got = ::read(fd[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);)
        if (got > 0) out.append(buffer, static_cast<size_t>(got));
    ::close(fd[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Sample s;
    // Rejects a child that was killed, exited non-zero or printed fewer than five figures. The
    // message shows the raw wait status, so exit code 1 appears as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "time_ms=%lf cpu_ms=%lf peak_rss_kib=%ld minor_faults=%ld major_faults=%ld",
                    &s.ms, &s.cpuMs, &s.peakKiB, &s.minorFaults, &s.majorFaults) != 5)
        Fail("case " + engine + " " + size + " failed (status " + std::to_string(status) + "): " + out);
    return s;
}

// Fails loudly unless the two files hold the same bytes; streams, so the parent stays small.
void RequireSameBytes(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) Fail("cannot open " + a + " or " + b + " for the comparison");
    std::vector<char> ba(1 << 20), bb(1 << 20);
    // With files of 1 MiB and 10 bytes the rounds compare 1 MiB, then 10 bytes, then read nothing
    // and return.
    for (long offset = 0;;) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        const std::streamsize na = fa.gcount(), nb = fb.gcount();
        const auto common = static_cast<size_t>(std::min(na, nb));
        const auto diff = std::mismatch(ba.begin(), ba.begin() + static_cast<long>(common), bb.begin());
        // When one file is the beginning of the other, the common part matches and only the
        // differing counts reveal it; the byte reported is then the shorter length.
        if (diff.first != ba.begin() + static_cast<long>(common) || na != nb)
            Fail("DIFFERENT OUTPUT: " + a + " and " + b + " differ at byte " +
                 std::to_string(offset + (diff.first - ba.begin())));
        if (na == 0) return;
        offset += na;
    }
}

// Takes one field, given as a member pointer, from each sample as a double. The result is sorted,
// which lets Spread use front and back as minimum and maximum.
template <class Field>
std::vector<double> Values(const std::vector<Sample>& samples, Field field) {
    std::vector<double> v;
    for (const Sample& s : samples) v.push_back(static_cast<double>(s.*field));
    std::sort(v.begin(), v.end());
    return v;
}

// Works on its own copy. 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5; an empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.empty() ? 0 : v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string Thousands(long value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1000000 gets one with 6
        // left and one with 3 left, making 1,000,000.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Surplus arguments are ignored by snprintf, so a format may use one, two or all three values.
// Text beyond 95 characters is cut off.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// "median (min-max)" of one field.
template <class Field>
std::string Spread(const std::vector<Sample>& samples, Field field, const char* format, double scale) {
    // Needs at least one sample for front and back; Parse ensures that by refusing a repeat below
    // 1.
    const std::vector<double> v = Values(samples, field);
    // "%.0f" becomes "%.0f (%.0f-%.0f)".
    const std::string f = std::string(format) + " (" + format + "-" + format + ")";
    return Format(f.c_str(), Median(v) / scale, v.front() / scale, v.back() / scale);
}

// "median ratio (min-max)": median of ours over median of pugixml, then the smallest and largest
// ratio of the pairs run back to back.
std::string Ratio(const SizeResult& r, double Sample::*field) {
    std::vector<double> pairs;
    // Index i is the same repetition in both lists, because Report adds one sample to each per
    // round. Below 1 means ours needed less.
    for (size_t i = 0; i < r.ours.size(); ++i) pairs.push_back(r.ours[i].*field / r.theirs[i].*field);
    std::sort(pairs.begin(), pairs.end());
    return Format("%.2f (%.2f-%.2f)", Median(Values(r.ours, field)) / Median(Values(r.theirs, field)), pairs.front(),
                  pairs.back());
}

std::string LoadAverage() {
    double load[3] = {0, 0, 0};
    // getloadavg returns how many averages it obtained; fewer than three counts as unknown.
    return ::getloadavg(load, 3) == 3 ? Format("%.1f %.1f %.1f", load[0], load[1], load[2]) : "unknown";
}

struct Options {
    std::vector<long> sizes = {10000, 100000, 1000000};
    int repeat = 7;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sizes=", 0) == 0) {
            o.sizes.clear();
            // For "10,20" strtol stops at the comma, 10 is stored and p moves on to 20. Text that
            // is no number, zero and negative sizes end the program.
            for (const char* p = argv[i] + 8; *p;) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p || n <= 0) Fail("bad --sizes: " + a);
                o.sizes.push_back(n);
                p = *end == ',' ? end + 1 : end;
            }
        } else if (a.rfind("--repeat=", 0) == 0) {
            // atoi gives 0 for text that is no number, so the check below catches that too.
            o.repeat = std::atoi(argv[i] + 9);
            if (o.repeat < 1) Fail("bad --repeat: " + a);
        } else if (a == "--large") {
            // Adds to the sizes gathered so far; a --sizes= further along the command line clears
            // it again.
            o.sizes.push_back(kLargeSize);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--sizes=10000,100000,1000000] [--repeat=7] [--large]\n"
                         "       %s --one-case ours|pugixml N DIR\n",
                         argv[0], argv[0]);
            std::exit(2);
        }
    }
    return o;
}

int Report(const Program& program, const Options& o,
           const std::function<void(const std::vector<SizeResult>&)>& conclude) {
    // An array and not a literal, because mkdtemp writes the folder's real name over the X's.
    char pattern[] = "/tmp/lumarq_bench_XXXXXX";
    if (!::mkdtemp(pattern)) Fail("cannot make a scratch folder");
    const std::string dir = pattern;
    const std::string loadBefore = LoadAverage();
    // Inputs for all sizes exist before the first process is timed.
    for (long n : o.sizes) program.prepare(n, dir);

    // One unrecorded pair first, so that neither engine pays alone for loading the program.
    for (const char* engine : {kOurs, kTheirs}) {
        RunFresh(engine, o.sizes.front(), dir);
        std::remove(program.output(engine, o.sizes.front(), dir).c_str());
    }

    std::vector<SizeResult> results;
    for (long n : o.sizes) {
        SizeResult r;
        r.n = n;
        for (int rep = 0; rep < o.repeat; ++rep) {
            // Alternate which engine goes first, so neither always follows the other.
            const char* order[2] = {rep % 2 ? kTheirs : kOurs, rep % 2 ? kOurs : kTheirs};
            for (const char* engine : order) {
                const Sample s = RunFresh(engine, n, dir);
                (engine == std::string(kOurs) ? r.ours : r.theirs).push_back(s);
                // Progress goes to stderr, leaving stdout to the finished report.
                std::fprintf(stderr, "%9ld %-8s %10.1f ms %9.1f MiB %9ld faults\n", n, engine, s.ms,
                             s.peakKiB / 1024.0, s.minorFaults);
            }
            const std::string ours = program.output(kOurs, n, dir), theirs = program.output(kTheirs, n, dir);
            // One comparison per size is enough for the closing statement of the report. It has to
            // come before the removals below, which clear both outputs for the next round.
            if (rep == 0) {
                RequireSameBytes(ours, theirs);
                r.fileBytes = FileSize(ours);
            }
            std::remove(ours.c_str());
            std::remove(theirs.c_str());
        }
        results.push_back(r);
    }
    std::filesystem::remove_all(dir);

    // The second load average is taken here, after the last run.
    std::printf("%s\n\n%s\nEach figure: median of %d fresh processes per engine, alternating, (min-max) beside it.\n"
                "Load average before %s, after %s; %ld processors.\n\n",
                program.title, program.what, o.repeat, loadBefore.c_str(), LoadAverage().c_str(),
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("| subscriptions | ours ms | pugixml ms | ratio (pairs) | CPU ratio (pairs) | ours us/sub | file MiB "
                "| ours peak RSS MiB (x file) | pugixml peak RSS MiB (x file) | ours faults | pugixml faults |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const SizeResult& r : results) {
        // Bytes, while the peaks are KiB: they are divided by 1024 for the MiB figure and
        // multiplied by 1024 for the multiple of the file size. In the us/sub column, 300 ms for
        // 100000 subscriptions gives 3.00.
        const double file = static_cast<double>(r.fileBytes);
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", Thousands(r.n).c_str(),
                    Spread(r.ours, &Sample::ms, "%.0f", 1).c_str(), Spread(r.theirs, &Sample::ms, "%.0f", 1).c_str(),
                    Ratio(r, &Sample::ms).c_str(), Ratio(r, &Sample::cpuMs).c_str(),
                    Format("%.2f", r.oursMs() * 1e3 / static_cast<double>(r.n)).c_str(),
                    Format("%.1f", file / 1048576).c_str(),
                    Format("%.1f (%.2f)", r.oursPeakKiB() / 1024.0, r.oursPeakKiB() * 1024.0 / file).c_str(),
                    Format("%.1f (%.2f)", r.theirsPeakKiB() / 1024.0, r.theirsPeakKiB() * 1024.0 / file).c_str(),
                    Thousands(static_cast<long>(Median(Values(r.ours, &Sample::minorFaults)))).c_str(),
                    Thousands(static_cast<long>(Median(Values(r.theirs, &Sample::minorFaults)))).c_str());
    }
    // Can be stated flatly, since a difference would have ended the program in RequireSameBytes.
    std::printf("\nSame bytes as pugixml at every size: yes (checked on the first pair of each size).\n");
    // conclude may be empty, in which case the report ends here.
    if (conclude) conclude(results);
    return 0;
}

}  // namespace

// These accessors recompute the median from the samples on each call; the peaks lose any half KiB
// in the cast to long.
double SizeResult::oursMs() const { return Median(Values(ours, &Sample::ms)); }
double SizeResult::theirsMs() const { return Median(Values(theirs, &Sample::ms)); }
double SizeResult::ratio() const { return oursMs() / theirsMs(); }
long SizeResult::oursPeakKiB() const { return static_cast<long>(Median(Values(ours, &Sample::peakKiB))); }
long SizeResult::theirsPeakKiB() const { return static_cast<long>(Median(Values(theirs, &Sample::peakKiB))); }

int Main(int argc, char** argv, const Program& program,
         const std::function<void(const std::vector<SizeResult>&)>& conclude) {
    // Only the exact five-argument form is a child run. With another count, --one-case reaches
    // Parse, which prints the usage and exits with 2.
    if (argc == 5 && std::strcmp(argv[1], "--one-case") == 0) {
        const long n = std::atol(argv[3]);
        if (n <= 0) Fail(std::string("bad size ") + argv[3]);
        return OneCase(program, argv[2], n, argv[4]);
    }
    return Report(program, Parse(argc, argv), conclude);
}

// Flush is due once kSize is reached, so the doubled reserve leaves room for a piece that
// overshoots it.
CrLfWriter::CrLfWriter(std::FILE* file) : m_file(file) { m_buffer.reserve(2 * kSize); }

// A failure here can no longer be asked for; callers who care call Flush and then failed() first,
// as SavePugixml does.
CrLfWriter::~CrLfWriter() { Flush(); }

// Copies whole stretches between newlines and puts "\r\n" for each "\n": "a\nb" becomes "a\r\nb".
// A "\r" already in the data is passed through, so the input should use bare "\n".
void CrLfWriter::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    const char* end = p + size;
    while (p != end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        m_buffer.append(p, stop);
        if (nl) m_buffer.append("\r\n", 2);
        p = nl ? nl + 1 : end;
        if (m_buffer.size() >= kSize) Flush();
    }
}

void CrLfWriter::Flush() {
    // A short write sets m_failed, and no later Flush resets it. The buffer is emptied either way,
    // so writing carries on and the error is found at the end.
    if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

void SavePugixml(const pugi::xml_document& doc, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot create " + path);
    bool failed = false;
    {
        // The inner scope destroys the writer before fclose, because its destructor may still
        // flush into the file.
        CrLfWriter writer(f);
        doc.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
        writer.Flush();
        failed = writer.failed();
    }
    // fclose stands first so that the file is closed even after a failed write; its own result
    // counts because buffered bytes may reach the disk only now.
    if (std::fclose(f) != 0 || failed) Fail("cannot write " + path);
}

}  // namespace bench
