// The XML engine beside pugixml: build the request-shaped tree (one Operation/ChangeRequest with
// three children per subscription), re-indent (ours; pugixml indents while saving) and save.
//
//   bench_xml                      Google Benchmark, both engines at 10k, 100k and 1M subscriptions
//   bench_xml --report             one child process per case: time per subscription, peak RSS,
//                                  and the ratios ours/pugixml, as a Markdown table
//   bench_xml --one=ours|pugixml --subs=N   runs one case once (used by --report)
//   bench_xml --check              both engines write the same bytes for a small document
#include "request/IndentDocument.h"
#include "xml/XmlDoc.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kLocation = "http://parvane.example/distribution/schema/Subscription-1-3.xsd";

std::string OutPath(const char* engine) {
    return "/tmp/lumarq_bench_xml_" + std::to_string(getpid()) + "_" + engine + ".req";
}

// The subscription number and request id of subscription i, as 8-bit text.
void Values(long i, char* subscription, char* id) {
    std::snprintf(subscription, 32, "AAAA-BBBB-CCCC-DDDD-%04ld", i % 10000);
    std::snprintf(id, 24, "%ld", i + 1);
}

std::u16string Wide(const char* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

// Our engine, the way the request builder uses it .
void RunOurs(long subscriptions, const std::string& path) {
    CXmlDoc doc;
    doc.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.InsertElement(u"SubscriptionNotification", nullptr, 0);
    doc.SetAttribute(doc.GetCurrentPos(), u"xmlns:xsi", Wide(kNamespace));
    doc.SetAttribute(doc.GetCurrentPos(), u"xsi:noNamespaceSchemaLocation", Wide(kLocation));
    doc.EnterElement();
    doc.InsertElement(u"ProtocolVersion", u"1.3", 0);
    doc.InsertElement(u"CustomerID", u"12345", 0);
    doc.LeaveElement();
    char sub[32], id[24];
    std::u16string wsub, wid;
    for (long i = 0; i < subscriptions; ++i) {
        Values(i, sub, id);
        wsub.clear();
        wid.clear();
        for (const char* p = sub; *p; ++p) wsub.push_back(static_cast<unsigned char>(*p));
        for (const char* p = id; *p; ++p) wid.push_back(static_cast<unsigned char>(*p));
        doc.InsertElement(u"Operation", nullptr, XINS_CHILD);
        doc.EnterElement();
        doc.InsertElement(u"ChangeRequest", nullptr, XINS_CHILD);
        doc.EnterElement();
        doc.InsertElement(u"Action", u"CANCEL", XINS_CHILD);
        doc.InsertElement(u"Subscription", wsub, XINS_CHILD);
        doc.InsertElement(u"ISPRequestId", wid, XINS_CHILD);
        doc.LeaveElement();
        doc.LeaveElement();
    }
    IndentDocument(doc);
    std::u16string wpath;
    for (char c : path) wpath.push_back(static_cast<unsigned char>(c));
    if (!doc.SaveFile(wpath)) std::abort();
}

// pugixml writes "\n"; the request file has CR LF, so the writer turns each "\n" into CR LF.
struct CrLfWriter : pugi::xml_writer {
    FILE* f;
    std::string buffer;
    explicit CrLfWriter(FILE* file) : f(file) {}
    void write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        buffer.clear();
        buffer.reserve(size + size / 8);
        for (size_t i = 0; i < size; ++i) {
            if (p[i] == '\n') buffer += '\r';
            buffer += p[i];
        }
        std::fwrite(buffer.data(), 1, buffer.size(), f);
    }
};

void RunPugi(long subscriptions, const std::string& path) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("SubscriptionNotification");
    root.append_attribute("xmlns:xsi") = kNamespace;
    root.append_attribute("xsi:noNamespaceSchemaLocation") = kLocation;
    root.append_child("ProtocolVersion").text() = "1.3";
    root.append_child("CustomerID").text() = "12345";
    char sub[32], id[24];
    for (long i = 0; i < subscriptions; ++i) {
        Values(i, sub, id);
        pugi::xml_node req = root.append_child("Operation").append_child("ChangeRequest");
        req.append_child("Action").text() = "CANCEL";
        req.append_child("Subscription").text() = sub;
        req.append_child("ISPRequestId").text() = id;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    CrLfWriter writer(f);
    doc.save(writer, "    ", pugi::format_indent, pugi::encoding_utf8);
    if (std::fclose(f) != 0) std::abort();
}

void Run(bool ours, long subscriptions) {
    const std::string path = OutPath(ours ? "ours" : "pugixml");
    if (ours)
        RunOurs(subscriptions, path);
    else
        RunPugi(subscriptions, path);
    std::remove(path.c_str());
}

// items_per_second: subscriptions per second (1e9 / items_per_second = ns per subscription).
void BM_Ours(benchmark::State& state) {
    for (auto _ : state) Run(true, state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Pugixml(benchmark::State& state) {
    for (auto _ : state) Run(false, state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Ours)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pugixml)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One case in this process: the best of a few runs (fewer for the large sizes), printed as
// "nanoseconds-per-subscription".
int RunOne(const std::string& engine, long subscriptions) {
    const bool ours = engine == "ours";
    const int runs = subscriptions >= 1000000 ? 3 : subscriptions >= 100000 ? 5 : 20;
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        Run(ours, subscriptions);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    std::printf("%.1f\n", best / static_cast<double>(subscriptions));
    return 0;
}

struct Measured {
    double nsPerSub = 0;
    long peakKb = 0;
};

Measured Child(const char* self, const std::string& engine, long subscriptions) {
    int fd[2];
    if (pipe(fd) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        const std::string one = "--one=" + engine, subs = "--subs=" + std::to_string(subscriptions);
        execl(self, self, one.c_str(), subs.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fd[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "case %s %ld failed\n", engine.c_str(), subscriptions);
        std::exit(1);
    }
    return {std::atof(out.c_str()), ru.ru_maxrss};
}

int Report(const char* self) {
    const long sizes[] = {10000, 100000, 1000000};
    std::printf("| subscriptions | ours ns/sub | pugixml ns/sub | time ratio | ours peak RSS | pugixml peak RSS | RSS ratio |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    double first = 0, last = 0;
    bool ratioOk = true;
    for (long n : sizes) {
        const Measured o = Child(self, "ours", n), p = Child(self, "pugixml", n);
        const double ratio = o.nsPerSub / p.nsPerSub;
        const double rss = static_cast<double>(o.peakKb) / static_cast<double>(p.peakKb);
        if (ratio > 2.0) ratioOk = false;
        if (n == sizes[0]) first = o.nsPerSub;
        last = o.nsPerSub;
        std::printf("| %ld | %.0f | %.0f | %.2f | %.1f MiB | %.1f MiB | %.2f |\n", n, o.nsPerSub, p.nsPerSub, ratio,
                    o.peakKb / 1024.0, p.peakKb / 1024.0, rss);
    }
    std::printf("\nTime ratio ours/pugixml at most 2 at every size: %s. Time per subscription 1M vs 10k: %.2fx (target at most 1.5x): %s.\n",
                ratioOk ? "met" : "MISSED", last / first, last / first <= 1.5 ? "met" : "MISSED");
    return 0;
}

int Check() {
    const std::string a = OutPath("check_ours"), b = OutPath("check_pugixml");
    RunOurs(3, a);
    RunPugi(3, b);
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string x = read(a), y = read(b);
    std::remove(a.c_str());
    std::remove(b.c_str());
    if (x != y) {
        std::printf("the two engines write different bytes:\n--- ours\n%s\n--- pugixml\n%s\n", x.c_str(), y.c_str());
        return 1;
    }
    std::printf("same bytes (%zu)\n", x.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string one;
    long subs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0) return Report("/proc/self/exe");
        if (std::strcmp(argv[i], "--check") == 0) return Check();
        if (std::strncmp(argv[i], "--one=", 6) == 0) one = argv[i] + 6;
        if (std::strncmp(argv[i], "--subs=", 7) == 0) subs = std::atol(argv[i] + 7);
    }
    if (!one.empty()) return RunOne(one, subs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
