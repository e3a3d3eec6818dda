// Benchmark of the request builder: a modify request ("CANCEL") from list files of
// 10,000, 100,000 and 1,000,000 subscriptions, from reading the list to the saved file, through
// the request-file page's entry point lumarq::BuildRequest; side by side in the same run with
// pugixml building and saving the same document (same list, same reader, same layout: four
// blanks per level, CR LF line ends) to the same folder.
//
// Reported per case: time per subscription; after the timed runs, the peak memory of a fresh
// process that runs that one case once (ru_maxrss of a child started with --rss-case), and the
// written file's size. The summary at the end checks the targets:
//   - BuildRequest within 2x of pugixml at every size,
//   - peak RSS under 6x the written file's size,
//   - time per subscription flat (max / min within 1.5x) across the three sizes.
//
//   bench_request [--sizes=10000,100000,1000000] [google benchmark flags]
#include "request/RequestBuilder.h"
#include "request/RequestRules.h"
#include "request/SubscriptionList.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace lumarq;

std::string g_dir;  // the benchmark's scratch folder

std::string ListPath(long n) { return g_dir + "/list_" + std::to_string(n) + ".txt"; }

void MakeList(long n) {
    const std::string path = ListPath(n);
    if (std::filesystem::exists(path)) return;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    for (long i = 0; i < n; ++i)
        std::fprintf(f, "%04lX-%04lX-CCCC-DDDD-%04lX\r\n", (i >> 16) & 0xFFFF, i & 0xFFFF, (i * 7) & 0xFFFF);
    std::fclose(f);
}

RequestEntries Entries(long n, const std::string& folder) {
    RequestEntries e;
    e.requestType = 1;
    e.action = u"CANCEL";
    e.single = false;
    e.listFile = FromUtf8(ListPath(n));
    e.customerId = u"12345";
    e.path = FromUtf8(folder);
    e.requestId = u"1";
    e.fileName = u"lumarq_" + FromUtf8(std::to_string(n)) + u".REQ";
    return e;
}

// ---- The two cases, each run once ------------------------------------------------------------------

std::string RunLumarq(long n) {
    const RequestResult r = BuildRequest(Entries(n, g_dir));
    if (!r.ok || r.operations != n) {
        std::fprintf(stderr, "BuildRequest failed: %s\n", ToUtf8(r.reason).c_str());
        std::abort();
    }
    return ToUtf8(r.fullPath);
}

// pugixml's output with every "\n" written as "\r\n", through a buffer into a FILE.
class CrLfWriter : public pugi::xml_writer {
public:
    explicit CrLfWriter(std::FILE* f) : m_file(f) { m_buffer.reserve(2 * kSize); }
    ~CrLfWriter() override { Flush(); }
    void write(const void* data, size_t size) override {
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
    void Flush() {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }
    bool failed() const { return m_failed; }

private:
    static constexpr size_t kSize = 1 << 16;
    std::FILE* m_file;
    std::string m_buffer;
    bool m_failed = false;
};

std::string RunPugixml(long n) {
    SubscriptionListReader reader;
    if (!reader.Open(FromUtf8(ListPath(n)))) std::abort();
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("SubscriptionNotification");
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xsi:noNamespaceSchemaLocation") = ToUtf8(SchemaLocation()).c_str();
    root.append_child("ProtocolVersion").text().set("1.3");
    root.append_child("CustomerID").text().set("12345");
    std::u16string number;
    std::int32_t id = StartRequestNumber(u"1");
    char idText[16];
    long count = 0;
    while (reader.Next(number)) {
        pugi::xml_node change = root.append_child("Operation").append_child("ChangeRequest");
        change.append_child("Action").text().set("CANCEL");
        change.append_child("Subscription").text().set(ToUtf8(number).c_str());
        std::snprintf(idText, sizeof idText, "%d", id++);
        change.append_child("ISPRequestId").text().set(idText);
        ++count;
    }
    if (reader.failed() || count != n) std::abort();
    const std::string path = g_dir + "/pugixml_" + std::to_string(n) + ".REQ";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    {
        CrLfWriter writer(f);
        doc.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
        writer.Flush();
        if (writer.failed()) std::abort();
    }
    std::fclose(f);
    return path;
}

long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void BM_BuildRequest(benchmark::State& state) {
    const long n = state.range(0);
    std::string path;
    for (auto _ : state) path = RunLumarq(n);
    state.counters["per_sub"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
    state.counters["file_MiB"] = static_cast<double>(FileSize(path)) / (1 << 20);
}

void BM_Pugixml(benchmark::State& state) {
    const long n = state.range(0);
    std::string path;
    for (auto _ : state) path = RunPugixml(n);
    state.counters["per_sub"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
    state.counters["file_MiB"] = static_cast<double>(FileSize(path)) / (1 << 20);
}

// ---- Peak memory of one case in a fresh process ----------------------------------------------------

long PeakRssKiB(const char* self, const std::string& which, long n) {
    const std::string arg = "--rss-case=" + which + ":" + std::to_string(n);
    const std::string dirArg = "--rss-dir=" + g_dir;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(self, self, arg.c_str(), dirArg.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;  // KiB on Linux
}

int RssCase(const char* caseText, const char* dir) {
    g_dir = dir;
    const char* colon = std::strchr(caseText, ':');
    if (!colon) return 2;
    const std::string which(caseText, colon);
    const long n = std::atol(colon + 1);
    if (which == "lumarq") RunLumarq(n);
    else if (which == "pugixml") RunPugixml(n);
    else return 2;
    return 0;
}

// Keeps the runs for the summary while printing them as usual.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            const std::string fn = name.substr(0, slash);
            const long n = std::atol(name.c_str() + slash + 1);
            seconds[fn][n] = run.GetAdjustedRealTime() / 1e3;  // reported in ms
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<long, double>> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    // A child that runs one case for the memory figure.
    if (argc == 3 && std::strncmp(argv[1], "--rss-case=", 11) == 0 && std::strncmp(argv[2], "--rss-dir=", 10) == 0)
        return RssCase(argv[1] + 11, argv[2] + 10);

    std::vector<long> sizes = {10000, 100000, 1000000};
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            for (const char* p = argv[i] + 8; *p;) {
                sizes.push_back(std::atol(p));
                p = std::strchr(p, ',');
                if (!p) break;
                ++p;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    char tmpl[] = "/tmp/lumarq_bench_XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    g_dir = tmpl;
    for (long n : sizes) MakeList(n);

    for (long n : sizes) {
        const int iterations = n >= 1000000 ? 3 : n >= 100000 ? 10 : 50;
        benchmark::RegisterBenchmark("BuildRequest", BM_BuildRequest)->Arg(n)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("pugixml", BM_Pugixml)->Arg(n)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    int bargc = static_cast<int>(args.size());
    benchmark::Initialize(&bargc, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The same bytes on both sides (a check, not a timing).
    const long check = sizes.front();
    const std::string a = g_dir + "/lumarq_" + std::to_string(check) + ".REQ";
    const std::string b = g_dir + "/pugixml_" + std::to_string(check) + ".REQ";
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    for (int ca = 0, cb = 0; same && (ca != EOF || cb != EOF);) {
        ca = std::fgetc(fa);
        cb = std::fgetc(fb);
        same = ca == cb;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);

    std::printf("\nSummary (targets: time <= 2x pugixml, peak RSS < 6x file, time per subscription flat within 1.5x)\n");
    std::printf("%10s %12s %12s %8s %12s %12s %12s %8s %12s\n", "subs", "lumarq ms", "pugixml ms", "ratio",
                "lumarq us/sub", "file MiB", "lumarq RSS", "RSS/file", "pugixml RSS");
    double minPer = 1e300, maxPer = 0;
    bool timeOk = true, rssOk = true;
    for (long n : sizes) {
        const double ours = collector.seconds["BuildRequest"][n];
        const double theirs = collector.seconds["pugixml"][n];
        const double per = ours / static_cast<double>(n) * 1e6;
        minPer = std::min(minPer, per);
        maxPer = std::max(maxPer, per);
        const long file = FileSize(g_dir + "/lumarq_" + std::to_string(n) + ".REQ");
        const long rss = PeakRssKiB("/proc/self/exe", "lumarq", n);
        const long prss = PeakRssKiB("/proc/self/exe", "pugixml", n);
        const double ratio = theirs > 0 ? ours / theirs : 0;
        const double rssRatio = file > 0 ? rss * 1024.0 / static_cast<double>(file) : 0;
        timeOk = timeOk && ratio <= 2.0;
        rssOk = rssOk && rssRatio < 6.0 && rss > 0;
        std::printf("%10ld %12.1f %12.1f %8.2f %12.3f %12.1f %10.1fM %8.2f %10.1fM\n", n, ours * 1e3, theirs * 1e3,
                    ratio, per, file / 1048576.0, rss / 1024.0, rssRatio, prss / 1024.0);
    }
    const double flat = minPer > 0 ? maxPer / minPer : 0;
    std::printf("time per subscription max/min: %.2f\n", flat);
    std::printf("same bytes as pugixml (%ld subscriptions): %s\n", check, same ? "yes" : "NO");
    std::printf("targets: time %s, memory %s, flat %s\n", timeOk ? "met" : "MISSED", rssOk ? "met" : "MISSED",
                flat <= 1.5 ? "met" : "MISSED");

    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    return 0;
}
