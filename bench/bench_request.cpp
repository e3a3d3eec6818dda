// The whole request beside pugixml: a modify request ("CANCEL") from a list file of N
// subscriptions, from reading the list to the renamed request file, through the request-file
// page's own call of lumarq::BuildRequest; against pugixml building and saving the same document
// from the same list with the same reader (four blanks per level, CR LF line ends, a 64 KiB
// buffer) to the same folder. Both files are compared byte for byte.
//
//   bench_request [--sizes=10000,100000,1000000] [--repeat=7] [--large]   the report (--large
//                                                                          adds 3,000,000)
//   bench_request --one-case ours|pugixml N DIR   one run in this process (what the report starts)
//
// After the table the report checks the targets: at 1,000,000 within 1.3x of pugixml, peak RSS at
// most 4x the written file, time per subscription flat within 1.2x from 10,000 to 1,000,000.
#include "FreshRuns.h"

#include "request/RequestBuilder.h"
#include "request/RequestRules.h"
#include "request/SubscriptionList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace lumarq;

constexpr double kTimeTarget = 1.3;
constexpr long kTimeTargetSize = 1000000;
constexpr double kMemoryTarget = 4.0;
constexpr double kFlatTarget = 1.2;

std::string ListPath(long n, const std::string& dir) { return dir + "/list_" + std::to_string(n) + ".txt"; }

void MakeList(long n, const std::string& dir) {
    const std::string path = ListPath(n, dir);
    if (std::filesystem::exists(path)) return;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    for (long i = 0; i < n; ++i)
        std::fprintf(f, "%04lX-%04lX-CCCC-DDDD-%04lX\r\n", (i >> 16) & 0xFFFF, i & 0xFFFF, (i * 7) & 0xFFFF);
    if (std::fclose(f) != 0) std::abort();
}

std::string OutputPath(const std::string& engine, long n, const std::string& dir) {
    return dir + "/" + engine + "_" + std::to_string(n) + ".REQ";
}

void RunOurs(long n, const std::string& dir) {
    RequestEntries e;
    e.requestType = 1;
    e.action = u"CANCEL";
    e.single = false;
    e.listFile = FromUtf8(ListPath(n, dir));
    e.customerId = u"12345";
    e.path = FromUtf8(dir);
    e.requestId = u"1";
    e.fileName = FromUtf8(std::filesystem::path(OutputPath(bench::kOurs, n, dir)).filename().string());
    const RequestResult r = BuildRequest(e);
    if (!r.ok || r.operations != n) {
        std::fprintf(stderr, "BuildRequest failed: %s\n", ToUtf8(r.reason).c_str());
        std::exit(1);
    }
}

void RunPugixml(long n, const std::string& dir) {
    SubscriptionListReader reader;
    if (!reader.Open(FromUtf8(ListPath(n, dir)))) std::abort();
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("SubscriptionNotification");
    root.append_attribute("xmlns:xsi") = ToUtf8(kXsiNamespace).c_str();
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
    bench::SavePugixml(doc, OutputPath(bench::kTheirs, n, dir));
}

void Conclude(const std::vector<bench::SizeResult>& results) {
    std::printf("\nTargets:\n");
    const auto at = std::find_if(results.begin(), results.end(),
                                 [](const bench::SizeResult& r) { return r.n == kTimeTargetSize; });
    if (at == results.end())
        std::printf("- whole request at 1,000,000 within %.1fx of pugixml: not measured\n", kTimeTarget);
    else
        std::printf("- whole request at 1,000,000 within %.1fx of pugixml: %.2fx, %s\n", kTimeTarget, at->ratio(),
                    at->ratio() <= kTimeTarget ? "met" : "MISSED");

    // The memory target is the large request's; smaller ones are shown because the process's own
    // few MiB weigh most there.
    if (at == results.end()) {
        std::printf("- peak RSS of the 1,000,000 request at most %.0fx the file: not measured\n", kMemoryTarget);
    } else {
        const double large = at->oursPeakKiB() * 1024.0 / static_cast<double>(at->fileBytes);
        std::printf("- peak RSS of the 1,000,000 request at most %.0fx the file: %.2fx, %s\n", kMemoryTarget, large,
                    large <= kMemoryTarget ? "met" : "MISSED");
    }
    for (const bench::SizeResult& r : results)
        if (r.n != kTimeTargetSize)
            std::printf("  (%ld: %.2fx)\n", static_cast<long>(r.n), r.oursPeakKiB() * 1024.0 / static_cast<double>(r.fileBytes));

    double lo = 1e300, hi = 0;
    int counted = 0;
    for (const bench::SizeResult& r : results) {
        if (r.n < 10000 || r.n > 1000000) continue;
        const double per = r.oursMs() / static_cast<double>(r.n);
        lo = std::min(lo, per);
        hi = std::max(hi, per);
        ++counted;
    }
    if (counted < 2)
        std::printf("- time per subscription flat within %.1fx from 10,000 to 1,000,000: not measured\n", kFlatTarget);
    else
        std::printf("- time per subscription flat within %.1fx from 10,000 to 1,000,000: %.2fx, %s\n", kFlatTarget,
                    hi / lo, hi / lo <= kFlatTarget ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Program program{
        "Whole request (bench_request)",
        "A run: BuildRequest from the list file to the renamed request file, or pugixml building and "
        "saving the same bytes from the same list.",
        OutputPath,
        MakeList,
        [](const std::string& engine, long n, const std::string& dir) {
            engine == bench::kOurs ? RunOurs(n, dir) : RunPugixml(n, dir);
        },
    };
    return bench::Main(argc, argv, program, Conclude);
}
