// The measuring harness the two benchmark programs share: every run of a case is a fresh process
// (the program started again through /proc/self/exe with "--one-case ENGINE N DIR"), the two
// engines alternate, each case is repeated, and the report gives medians with their spread.
//
// Why fresh processes: a run in a process that has touched memory before reuses pages the heap
// already owns, so the engine that runs second looks faster and smaller than it is. A child
// reads its own peak memory (VmHWM of /proc/self/status), which starts from zero at exec; the
// ru_maxrss that wait4 reports would carry over the peak of whatever process the child was
// forked from.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One run of one case, as its own process measured it.
struct Sample {
    double ms = 0;          // wall time of the case alone (process start and exit excluded)
    double cpuMs = 0;       // user + system time of the case: less hurt by other load than the wall time
    long peakKiB = 0;       // VmHWM at the end of the case: the whole process's peak resident set
    long minorFaults = 0;   // page faults during the case
    long majorFaults = 0;
};

// What a benchmark program supplies: how to run each engine once, where that run writes its
// output, and what to prepare (in the parent) before the first run of a size.
struct Program {
    const char* title;  // the heading of the report
    const char* what;   // one line: what a run does, for the report
    std::function<std::string(const std::string& engine, long n, const std::string& dir)> output;
    std::function<void(long n, const std::string& dir)> prepare;
    std::function<void(const std::string& engine, long n, const std::string& dir)> run;
};

// The medians and spread of one size, for the program's own conclusions.
struct SizeResult {
    long n = 0;
    long fileBytes = 0;
    std::vector<Sample> ours, theirs;
    double oursMs() const;
    double theirsMs() const;
    double ratio() const;  // median of ours / median of pugixml
    long oursPeakKiB() const;
    long theirsPeakKiB() const;
};

inline constexpr const char* kOurs = "ours";
inline constexpr const char* kTheirs = "pugixml";
inline constexpr long kLargeSize = 3000000;

// The whole program: "--one-case ENGINE N DIR" runs one case in this process and prints its
// sample; anything else is the report (--sizes=A,B,C --repeat=R --large). `conclude` gets the
// results after the table, for the targets.
int Main(int argc, char** argv, const Program& program,
         const std::function<void(const std::vector<SizeResult>&)>& conclude = {});

// The pugixml side's writer: pugixml writes "\n" and the request file has CR LF, so every "\n"
// goes out as "\r\n", through a 64 KiB buffer into the file.
class CrLfWriter : public pugi::xml_writer {
public:
    explicit CrLfWriter(std::FILE* file);
    ~CrLfWriter() override;
    void write(const void* data, size_t size) override;
    void Flush();
    bool failed() const { return m_failed; }

private:
    static constexpr size_t kSize = 1 << 16;
    std::FILE* m_file;
    std::string m_buffer;
    bool m_failed = false;
};

// Saves `doc` as the request layout (four blanks per level, CR LF) to `path`; aborts on failure.
void SavePugixml(const pugi::xml_document& doc, const std::string& path);

}  // namespace bench
