// The run around the document: status texts and progress, the request id left
// behind, the full path, the finish text, the current directory, and the mended failures (save
// failure without a partial file, unreadable list file, forbidden customer id).
#include "request/RequestBuilder.h"
#include "AllocationCeiling.h"
#include "tests/common/AddressSpaceLimit.h"
#include "RequestTestUtil.h"
#include "tests/common/XmlLimitGuard.h"
#include "xml/XmlDoc.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace lumarq;
using namespace lumarq::test;

namespace {

using Steps = std::vector<std::pair<std::u16string, int>>;

// Passes BuildRequest an observer that appends each status and position in call order, so a test
// can compare the whole run with one expected sequence. A string_view owns nothing, hence the copy
// into a string before the observer returns. The result is moved to `out` when the caller gives
// one; callers that check just the sequence leave it null.
Steps RunBuild(const RequestEntries& e, RequestResult* out = nullptr) {
    Steps steps;
    RequestResult r = BuildRequest(e, [&](std::u16string_view status, int position) {
        steps.emplace_back(std::u16string(status), position);
    });
    if (out) *out = std::move(r);
    return steps;
}

// Literal copies of the status texts, letter for letter. If they were taken from the kStatus
// constants, a reworded constant would change both sides of each comparison and no test would
// notice.
const std::u16string C = u"Constructing XML document...";
const std::u16string D = u"Determinig request type...";
const std::u16string P = u"Processing subscription(s)...";
const std::u16string S = u"Saving request...";

// A run opens with an empty status at 0 and closes with an empty status at 4. Position 4 therefore
// comes twice: first with the saving text, then with the text cleared. Without the processing step
// the position jumps from 2 to 4.
const Steps kWithProcessing = {{u"", 0}, {C, 1}, {D, 2}, {P, 3}, {S, 4}, {u"", 4}};
const Steps kWithoutProcessing = {{u"", 0}, {C, 1}, {D, 2}, {S, 4}, {u"", 4}};

std::string Utf8(const std::u16string& s) { return ToUtf8(s); }

// Ties the literals above to the constants of the builder. The sequences in the other tests are
// written with the literals and with plain numbers, so 1 and 4 are pinned here too.
TEST(BuilderProgress, TextsExactlyAsUsersKnowThem) {
    EXPECT_EQ(kStatusConstructing, C);
    EXPECT_EQ(kStatusDetermining, D);
    EXPECT_EQ(kStatusProcessing, P);
    EXPECT_EQ(kStatusSaving, S);
    EXPECT_EQ(kProgressLow, 1);
    EXPECT_EQ(kProgressHigh, 4);
}

// One entries object is changed from run to run, so each expectation depends on the assignments
// before it. A case put in the middle must leave the fields as the later cases need them.
TEST(BuilderProgress, EveryKind) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    EXPECT_EQ(RunBuild(e), kWithProcessing) << "modify";
    // The action stays "NOPE" for the rest of the test. The runs for the other kinds thereby show
    // that they report the processing step, or leave it out, whatever the action says.
    e.action = u"NOPE";
    EXPECT_EQ(RunBuild(e), kWithoutProcessing) << "modify, other action";
    e.requestType = 2;
    EXPECT_EQ(RunBuild(e), kWithProcessing) << "order";
    e.requestType = 3;
    e.queryType = u"SubscriptionSummaryQuery";
    EXPECT_EQ(RunBuild(e), kWithProcessing) << "summary query";
    // Of the query types tried here, the summary query above is the one that reports the
    // processing step. "X" stands for a word that matches no known type; it is still in
    // `queryType` during the runs for kinds 4, 5 and 0.
    for (const char16_t* q : {u"KeytagSummaryQuery", u"SubscriptionsInUseQuery", u"SubscriptionsLastUsedQuery", u"X"}) {
        e.queryType = q;
        EXPECT_EQ(RunBuild(e), kWithoutProcessing) << Utf8(q);
    }
    e.requestType = 4;
    EXPECT_EQ(RunBuild(e), kWithProcessing) << "tag";
    e.requestType = 5;
    EXPECT_EQ(RunBuild(e), kWithProcessing) << "segment";
    e.requestType = 0;
    EXPECT_EQ(RunBuild(e), kWithoutProcessing) << "no kind";
}

TEST(BuilderResult, FinishMessageAndFullPath) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    // The default file name is made of the customer id and the time: 12345, then 2008-02-20
    // 14:05:09 run together as 20080220140509.
    const std::u16string full = dir.path16() + u"/12345_20080220140509.REQ";
    EXPECT_EQ(r.fullPath, full);
    EXPECT_EQ(r.finishMessage,
              u"Congratulations!\n\nYour request file has been created in:\n" + full +
                  u".\n\nYou can view the content of the request by selecting \n'View request' button.\n\n"
                  u"If you have a working SSH connection, you can send requests\nand get back "
                  u"acknowledgements from the service platform.\nSelect 'Send request' or 'Get "
                  u"acknowledgements' button.");
    // The run and the free function must give the same text for the same path, so that a caller
    // can rebuild the message from the path alone.
    EXPECT_EQ(FinishMessage(full), r.finishMessage);
    EXPECT_TRUE(r.reason.empty());
}

// Folder and file name are joined with one slash, whether or not the folder already ends in one.
// POSIX reads repeated slashes inside a path as one, so the file is still written; the expected
// text keeps both slashes because the folder is used as entered.
TEST(BuilderResult, FolderEndingInSlashGivesDoubledSlash) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16() + u"/");
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.fullPath, dir.path16() + u"//12345_20080220140509.REQ");
    EXPECT_EQ(RequestFullPath(u"/tmp", u"a.REQ"), u"/tmp/a.REQ");
}

TEST(BuilderResult, ExistingFileIsReplacedWhole) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    const std::string target = dir / Utf8(e.fileName);
    // The old content is far longer than the new request. Were the file overwritten from its start
    // without being cut, a tail of x characters would remain and the byte comparison would fail.
    ASSERT_TRUE(WriteBytes(target, std::string(100000, 'x')));
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ReadBytes(target), GoldenBytes("modify_cancel"));
}

// The request-id edges through a whole run.
struct IdRow {
    const char* name;
    std::int32_t type;
    const char16_t* requestId;
    const char* list;  // nullptr: the single number
    // The number expected inside an ISPRequestId element, as signed text. nullptr means that the
    // file must not contain that element name anywhere.
    const char16_t* firstIspRequestId;
    // The request id expected in the result, as unsigned text, ready to be the input of the next
    // run.
    const char16_t* next;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in its messages. Without
// it a row would be shown as a dump of its bytes.
void PrintTo(const IdRow& row, std::ostream* os) { *os << row.name; }

class BuilderRequestId : public ::testing::TestWithParam<IdRow> {};

TEST_P(BuilderRequestId, WrittenAndLeftBehind) {
    const IdRow& row = GetParam();
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    e.requestType = row.type;
    e.requestId = row.requestId;
    // Set for the rows of type 4, the tag requests; it stands here for all rows to keep the table
    // free of a column for it.
    e.tagCommand = u"GET";
    if (row.list) {
        e.single = false;
        e.listFile = DataPath16(std::string("lists/") + row.list);
    }
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.nextRequestId, row.next);
    const std::string bytes = ReadBytes(Utf8(r.fullPath));
    if (row.firstIspRequestId) {
        // The value is searched together with both tags, so that an expected 4 cannot be satisfied
        // by a 41 in the file.
        EXPECT_NE(bytes.find("<ISPRequestId>" + Utf8(row.firstIspRequestId) + "</ISPRequestId>"), std::string::npos);
    } else {
        EXPECT_EQ(bytes.find("ISPRequestId"), std::string::npos);
    }
}

// Types 1 and 4 use one number per subscription: three usable lines from 41 take 41, 42 and 43 and
// leave 44. Types 2, 3 and 5 just normalise, "007" to 7 and "0" to 1. Numbers are 32 bits wide,
// signed in the file and unsigned in the result: 2147483648 is written as -2147483648 and leaves
// 2147483649. 4294967296 wraps to 0, which becomes 1. "-5" is 4294967291 unsigned, so it leaves
// 4294967292.
INSTANTIATE_TEST_SUITE_P(
    Table, BuilderRequestId,
    ::testing::Values(IdRow{"ZeroBecomesOne", 1, u"0", nullptr, u"1", u"2"},
                      IdRow{"LeadingZeros", 1, u"0041", nullptr, u"41", u"42"},
                      IdRow{"ThreeUsableLines", 1, u"41", "three.txt", u"41", u"44"},
                      IdRow{"TagThreeUsableLines", 4, u"41", "three.txt", u"41", u"44"},
                      IdRow{"SevenWithZeros", 1, u"007", nullptr, u"7", u"8"},
                      IdRow{"OrderNormalises", 2, u"007", nullptr, nullptr, u"7"},
                      IdRow{"OrderZero", 2, u"0", nullptr, nullptr, u"1"},
                      IdRow{"QueryNormalises", 3, u"0041", nullptr, nullptr, u"41"},
                      IdRow{"SegmentNormalises", 5, u"0041", nullptr, nullptr, u"41"},
                      IdRow{"Int32Max", 1, u"2147483647", nullptr, u"2147483647", u"2147483648"},
                      IdRow{"Int32MaxPlusOneWraps", 1, u"2147483648", nullptr, u"-2147483648", u"2147483649"},
                      IdRow{"Uint32MaxIsMinusOne", 1, u"4294967295", nullptr, u"-1", u"0"},
                      IdRow{"TwoToThe32IsZeroIsOne", 1, u"4294967296", nullptr, u"1", u"2"},
                      IdRow{"NegativeText", 4, u"-5", nullptr, u"-5", u"4294967292"}),
    [](const auto& info) { return std::string(info.param.name); });

// Feeds the id left by the first run into the second, as a caller would. The unsigned text
// 2147483648 has to be read back as the same 32 bits, which the second file shows as -2147483648.
TEST(BuilderRequestId, SecondRunContinuesTheNumbering) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    e.requestId = u"2147483647";
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.nextRequestId, u"2147483648");
    e.requestId = r.nextRequestId;
    // A name of its own for the second file, so the search below cannot meet the content of the
    // first.
    e.fileName = u"second.REQ";
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_NE(ReadBytes(dir / "second.REQ").find("<ISPRequestId>-2147483648</ISPRequestId>"), std::string::npos);
    EXPECT_EQ(r.nextRequestId, u"2147483649");
}

// ---- Save failures: the request id still advances; nothing is left behind ----------------------

void ExpectSaveFailure(const RequestEntries& e, const char16_t* reason) {
    RequestResult r;
    const Steps steps = RunBuild(e, &r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, RequestFailure::Save);
    EXPECT_EQ(r.reason, reason);
    EXPECT_TRUE(r.finishMessage.empty());
    // The number was given out while the document was built, before the save was tried: 41 becomes
    // 42 even though no file exists.
    EXPECT_EQ(r.nextRequestId, u"42") << "advanced and stored in both cases";
    EXPECT_EQ(r.fullPath, e.path + u"/" + e.fileName);
    // Customer id and folder are handed back for storing on a failed save as well, so the user's
    // entries are kept.
    EXPECT_EQ(r.storeCustomerId, e.customerId);
    EXPECT_EQ(r.storePath, e.path);
    // The failure comes during the last step, so the saving text has been reported. The closing
    // empty status follows on failure too.
    EXPECT_EQ(steps, kWithProcessing);
}

// The folder is not created on demand. The parent must stay empty, which also rules out a
// temporary file left one level up.
TEST(BuilderSaveFailure, MissingFolder) {
    TempDir dir;
    ExpectSaveFailure(DefaultEntries(dir.path16() + u"/missing"), u"No such file or directory");
    EXPECT_TRUE(dir.Names().empty());
}

// A regular file stands where the path needs a folder, so the system reports ENOTDIR and not
// ENOENT. The expected texts are the system's own error strings.
TEST(BuilderSaveFailure, FolderThroughARegularFile) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / "file", "x"));
    ExpectSaveFailure(DefaultEntries(dir.path16() + u"/file"), u"Not a directory");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"file"});
}

TEST(BuilderSaveFailure, FolderWhereTheFileShouldBe) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    // A folder under the request's own name lets the save reach its target and fail there, later
    // than in the two tests above, where the folder itself cannot be used.
    ASSERT_EQ(::mkdir((dir / Utf8(e.fileName)).c_str(), 0755), 0);
    ExpectSaveFailure(e, u"Is a directory");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{Utf8(e.fileName)}) << "the temporary file is removed";
}

TEST(BuilderSaveFailure, WriteFailsMidwayLeavesTheOldFileIntact) {
    // In a child process with a file size limit of 4 KiB: the engine's write fails (EFBIG), the
    // temporary file goes, and the earlier request file of the same name stays as it was.
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    const std::string target = dir / Utf8(e.fileName);
    ASSERT_TRUE(WriteBytes(target, "old request"));
    std::string list;
    // The subscription numbers alone come to 1000 × 24 = 24000 characters, so the file is certain
    // to pass the limit of 4096 bytes while it is being written.
    for (int i = 0; i < 1000; ++i) list += "AAAA-BBBB-CCCC-DDDD-EEEE\r\n";
    ASSERT_TRUE(WriteBytes(dir / "list.txt", list));
    e.single = false;
    e.listFile = FromUtf8(dir / "list.txt");
    // Runs in a child because a lowered hard limit cannot be raised again by an ordinary process
    // and would hit every later test. SIGXFSZ ends a process by default; ignoring it makes the
    // write return EFBIG, which the builder can then report. The id must be 41 + 1000 = 1041, as
    // for a save that worked.
    auto child = [&e] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const RequestResult r = BuildRequest(e);
        const bool good = !r.ok && r.failure == RequestFailure::Save && r.reason == u"File too large" &&
                          r.nextRequestId == u"1041";
        // _Exit runs no destructors. An ordinary exit from this scope could remove the temporary
        // folder that the parent still examines below.
        std::_Exit(good ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(target), "old request");
    EXPECT_EQ((dir.Names()), (std::vector<std::string>{Utf8(e.fileName), "list.txt"}));
}

// ---- Unreadable list file: a failure that names the file; nothing written ---------------------

struct ListFailRow {
    const char* name;
    std::int32_t type;
    // The query type, used by the rows of type 3; "" for the other types.
    const char* query;
    const char* list;  // relative to the temporary folder; "" for the folder itself
    const char16_t* error;
    std::optional<NotAFile> special = std::nullopt;  // in place of `list`: no regular file
};

void PrintTo(const ListFailRow& row, std::ostream* os) { *os << row.name; }

class BuilderListFailure : public ::testing::TestWithParam<ListFailRow> {};

TEST_P(BuilderListFailure, NamesTheFileAndWritesNothing) {
    const ListFailRow& row = GetParam();
    TempDir dir;
    // Gives the path "regular/list.txt" a regular file where a folder is needed, which is how that
    // row gets ENOTDIR.
    ASSERT_TRUE(WriteBytes(dir / "regular", "x"));
    RequestEntries e = DefaultEntries(dir.path16());
    e.requestType = row.type;
    e.queryType = FromUtf8(row.query);
    e.tagCommand = u"SET";
    e.segCommand = u"SET";
    e.single = false;
    e.requestId = u"0041";
    // "missing.txt" gives <folder>/missing.txt. An empty name adds no slash, so the path is the
    // temporary folder itself and reading it as a list fails with EISDIR.
    e.listFile = FromUtf8(dir.path() + (row.list[0] ? "/" : "") + row.list);
    if (row.special) {
        const std::string special = MakeNotAFile(dir, *row.special);
        ASSERT_FALSE(special.empty());
        e.listFile = FromUtf8(special);
    }
    // Taken after the special file is made, so that file is in both lists and any difference comes
    // from the run.
    const std::vector<std::string> before = dir.Names();
    RequestResult r;
    const Steps steps = RunBuild(e, &r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, RequestFailure::ListFile);
    EXPECT_EQ(r.reason, u"The subscription list file \"" + e.listFile + u"\" could not be read: " + row.error);
    EXPECT_TRUE(r.finishMessage.empty());
    // "0041" comes back as "41": the id is normalised but not advanced, because the list is
    // refused before any subscription takes a number.
    EXPECT_EQ(r.nextRequestId, u"41") << "no number given out";
    EXPECT_EQ(dir.Names(), before) << "nothing written";
    // The run stops in the processing step. The saving text is missing, and the closing status
    // goes straight from 3 to 4.
    EXPECT_EQ(steps, (Steps{{u"", 0}, {C, 1}, {D, 2}, {P, 3}, {u"", 4}}));
}

// Each type that reads the list appears with a missing file, and the other causes are spread over
// the types. Opening a socket by its path already fails with ENXIO, so that row expects a system
// text, while the FIFO and the device expect "Not a regular file", which is no system error
// string.
INSTANTIATE_TEST_SUITE_P(
    Table, BuilderListFailure,
    ::testing::Values(ListFailRow{"ModifyMissing", 1, "", "missing.txt", u"No such file or directory"},
                      ListFailRow{"TagMissing", 4, "", "missing.txt", u"No such file or directory"},
                      ListFailRow{"SegmentMissing", 5, "", "missing.txt", u"No such file or directory"},
                      ListFailRow{"SummaryQueryMissing", 3, "SubscriptionSummaryQuery", "missing.txt",
                                  u"No such file or directory"},
                      ListFailRow{"ModifyFolderAsList", 1, "", "", u"Is a directory"},
                      ListFailRow{"SummaryQueryFolderAsList", 3, "SubscriptionSummaryQuery", "",
                                  u"Is a directory"},
                      ListFailRow{"SegmentNotADirectory", 5, "", "regular/list.txt", u"Not a directory"},
                      // Refused at once: nothing waits for a writer or reads for ever.
                      ListFailRow{"ModifyFifo", 1, "", "", u"Not a regular file", NotAFile::Fifo},
                      ListFailRow{"SummaryQueryFifo", 3, "SubscriptionSummaryQuery", "", u"Not a regular file",
                                  NotAFile::Fifo},
                      ListFailRow{"SegmentEndlessDevice", 5, "", "", u"Not a regular file", NotAFile::Device},
                      ListFailRow{"TagSocket", 4, "", "", u"No such device or address", NotAFile::Socket}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuilderListFailure, KindsThatDoNotReadTheListDoNotFail) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    e.single = false;
    // The path cannot be opened, so a run that touched the list would fail as in the rows above.
    // Success is the proof that it was not read.
    e.listFile = u"/no/such/list.txt";
    for (std::int32_t type : {0, 2, 3}) {
        e.requestType = type;
        e.queryType = u"KeytagSummaryQuery";
        RequestResult r;
        RunBuild(e, &r);
        EXPECT_TRUE(r.ok) << type;
    }
    e.requestType = 1;
    e.action = u"UNKNOWN";  // no Operation: the list is never opened
    RequestResult r;
    RunBuild(e, &r);
    EXPECT_TRUE(r.ok);
}

// ---- The engine's text limit: a request that does not fit fails like a failed save ---------------

// Where the limit cuts the request of a row (100 subscriptions from a list): in its header, while
// its elements are added, or only when it is laid out (one unit short of the laid-out file).
enum class Cut { Header, Building, Layout };

// One row names a request type and the stage at which the lowered limit must stop it. The limit
// itself is computed in the test, because it depends on the size of the finished file.
struct LimitRow {
    const char* name;
    std::int32_t type;
    const char* query;
    Cut cut;
    const char16_t* nextRequestId;  // nullptr: past the numbers given out before the refusal
};

void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

class BuilderLimit : public ::testing::TestWithParam<LimitRow> {};

// Builds the request once without a lowered limit to learn its size, removes that file, then
// builds again under a limit derived from the size. The steps depend on each other: without the
// first run there is no size, and with its file still there the check for an empty folder would
// fail.
TEST_P(BuilderLimit, FailsAndWritesNothing) {
    const LimitRow& row = GetParam();
    TempDir dir;
    std::string list;
    for (int i = 0; i < 100; ++i) list += "AAAA-BBBB-CCCC-DDDD-EEEE\r\n";
    ASSERT_TRUE(WriteBytes(dir / "list.txt", list));
    // The request goes into a subfolder of its own, so list.txt next to it does not disturb the
    // check that nothing was written.
    RequestEntries e = DefaultEntries(dir.path16() + u"/out");
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    e.requestType = row.type;
    e.queryType = FromUtf8(row.query);
    e.tagCommand = u"SET";
    e.tagValue = u"vip";
    e.segCommand = u"SET";
    e.segVariable = u"region";
    e.segValue = u"12";
    e.single = false;
    e.listFile = FromUtf8(dir / "list.txt");

    // The file as it is written without a lowered limit.
    RequestResult whole;
    RunBuild(e, &whole);
    ASSERT_TRUE(whole.ok) << Utf8(whole.reason);
    const std::string bytes = ReadBytes(dir / ("out/" + Utf8(e.fileName)));
    ASSERT_EQ(::unlink((dir / ("out/" + Utf8(e.fileName))).c_str()), 0);
    const std::int32_t laidOut = static_cast<std::int32_t>(bytes.size());  // ASCII: one unit a byte

    // The document before its layout is shorter than the file, and longer than half of it.
    const std::int32_t limit = row.cut == Cut::Header ? 150 : row.cut == Cut::Building ? laidOut / 2 : laidOut - 1;
    RequestResult r;
    Steps steps;
    {
        // The guard lives just for this run. The block ends before the checks, so they and the
        // later runs work under the usual limit again.
        testing_support::XmlLimitGuard guard(limit);
        steps = RunBuild(e, &r);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, RequestFailure::TooLong);
    const std::u16string number = FromUtf8(std::to_string(limit));
    // Two texts for two stages: a layout refusal speaks of the laid-out document, the earlier ones
    // of the request. Both name the limit in force, so the number is built from the same variable.
    EXPECT_EQ(Utf8(r.reason), Utf8(row.cut == Cut::Layout
                                       ? u"Laid out, the document would be longer than " + number +
                                             u" characters, the most a document can hold."
                                       : u"The request would be longer than " + number +
                                             u" characters, the most a request document can hold."));
    EXPECT_TRUE(r.finishMessage.empty());
    EXPECT_EQ(r.fullPath, e.path + u"/" + e.fileName);
    EXPECT_EQ(r.storeCustomerId, e.customerId);
    EXPECT_EQ(r.storePath, e.path);
    // Subscriptions may already have been added when the limit struck, but a refused request
    // reports none of them.
    EXPECT_EQ(r.operations, 0);
    if (row.nextRequestId) {
        EXPECT_EQ(Utf8(r.nextRequestId), Utf8(row.nextRequestId));
    } else {
        // Numbers were given out before the refusal, and not all of them.
        const std::int32_t next = StartRequestNumber(r.nextRequestId);
        // From 41, a full run over 100 subscriptions leaves 141. Strictly between the two means
        // that at least one number was used and at least one subscription was not reached.
        EXPECT_GT(next, 41);
        EXPECT_LT(next, 141);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out")) << "nothing written";
    // No "Saving request...": the run stops where the engine refused.
    const Steps expected = row.cut == Cut::Header ? Steps{{u"", 0}, {C, 1}, {u"", 4}}
                                                  : Steps{{u"", 0}, {C, 1}, {D, 2}, {P, 3}, {u"", 4}};
    // A cut in the header stops the run before the type is determined; the other two cuts come in
    // or after the processing step. None reaches the saving text.
    EXPECT_EQ(steps, expected);

    if (row.cut == Cut::Layout) {
        // At the limit itself the file is written whole.
        testing_support::XmlLimitGuard guard(laidOut);
        // Together with the refusal one unit lower this fixes the boundary: the limit is the
        // largest size allowed, not the first one refused.
        RunBuild(e, &r);
        ASSERT_TRUE(r.ok) << Utf8(r.reason);
        EXPECT_EQ(ReadBytes(dir / ("out/" + Utf8(e.fileName))), bytes);
    }
    // The limit back in force: the same entries give the same file again.
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ReadBytes(dir / ("out/" + Utf8(e.fileName))), bytes);
}

// At the layout stage the modify and tag requests have used all 100 numbers, so they leave 141.
// Segment, query and order requests give out none and stay at 41 wherever they are cut. An order
// reads no list and is short, so it is tried at the layout stage alone.
INSTANTIATE_TEST_SUITE_P(
    Table, BuilderLimit,
    ::testing::Values(LimitRow{"HeaderAttribute", 1, "", Cut::Header, u"41"},
                      LimitRow{"ModifyWhileBuilding", 1, "", Cut::Building, nullptr},
                      LimitRow{"ModifyLayout", 1, "", Cut::Layout, u"141"},
                      LimitRow{"TagWhileBuilding", 4, "", Cut::Building, nullptr},
                      LimitRow{"TagLayout", 4, "", Cut::Layout, u"141"},
                      LimitRow{"SegmentWhileBuilding", 5, "", Cut::Building, u"41"},
                      LimitRow{"SegmentLayout", 5, "", Cut::Layout, u"41"},
                      LimitRow{"SummaryQueryWhileBuilding", 3, "SubscriptionSummaryQuery", Cut::Building, u"41"},
                      LimitRow{"SummaryQueryLayout", 3, "SubscriptionSummaryQuery", Cut::Layout, u"41"},
                      LimitRow{"OrderLayout", 2, "", Cut::Layout, u"41"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Memory: a request that does not fit fails like a failed save -------------------------------

const std::u16string kNoMemory = u"There was not enough memory to make the request.";

// `count` times `line`, as a list file in `dir`; the entries of a CANCEL request that read it and
// write into `dir`/out.
RequestEntries ListRequest(const TempDir& dir, const std::string& line, int count) {
    // Creates the "out" folder itself, so it can be called once per temporary folder; a second
    // call would fail at mkdir. Failures are EXPECT, because an ASSERT returns without a value and
    // does not compile in a function that returns one.
    std::string list;
    for (int i = 0; i < count; ++i) list += line;
    EXPECT_TRUE(WriteBytes(dir / "list.txt", list));
    EXPECT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    RequestEntries e = DefaultEntries(dir.path16() + u"/out");
    e.single = false;
    e.listFile = FromUtf8(dir / "list.txt");
    return e;
}

// What a memory failure leaves in `r` for a modify request that started at 41 with `lines`
// subscriptions: "" when it is all as for a failed save, else what is not.
std::string MemoryFailureMismatch(const RequestResult& r, const RequestEntries& e, int lines) {
    // Returns text instead of asserting, so that a child process can print it and turn it into an
    // exit code, while a test in the parent compares it with "".
    if (r.ok || r.failure != RequestFailure::Memory) return "not a memory failure: " + Utf8(r.reason);
    if (r.reason != kNoMemory) return "reason: " + Utf8(r.reason);
    if (!r.finishMessage.empty() || r.operations != 0) return "finish text or operations set";
    if (r.fullPath != e.path + u"/" + e.fileName || r.storeCustomerId != e.customerId || r.storePath != e.path)
        return "path or settings";
    const std::int32_t next = StartRequestNumber(r.nextRequestId);  // the numbers given out stay used
    // Both ends are allowed, since memory may run out before the first number or after the last.
    // With one subscription the id may be 41 or 42.
    if (next < 41 || next > 41 + lines) return "next request id " + Utf8(r.nextRequestId);
    return {};
}

// Under an address-space limit a few MiB above what the process maps: a megabyte of junk lines
// is built as usual (room sized from the file would pass the limit several times), and a list
// whose document cannot fit fails.
struct AddressSpaceRow {
    const char* name;
    const char* line;
    int lines;
    // True when the request must succeed under the limit and equal the golden file without
    // operations; false when it must fail for lack of memory.
    bool fits;
};

void PrintTo(const AddressSpaceRow& row, std::ostream* os) { *os << row.name; }

class BuilderAddressSpace : public ::testing::TestWithParam<AddressSpaceRow> {};

TEST_P(BuilderAddressSpace, FitsOrFailsWithoutACrash) {
    if (testing_support::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer maps a large address space of its own";
    // A fresh process for the child: no memory freed by earlier tests lies mapped in its heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const AddressSpaceRow& row = GetParam();
    auto child = [&row] {
        // Made inside the child, since the threadsafe style runs the test program anew up to this
        // statement. Setup placed outside would be done in both processes.
        TempDir dir;
        const RequestEntries e = ListRequest(dir, row.line, row.lines);
        // The limit comes after the list file is written, so the memory used for that setup is not
        // counted against the build. Exit code 2 tells a limit that could not be set from a wrong
        // result.
        if (!testing_support::LimitAddressSpace(8 << 20)) std::_Exit(2);
        const RequestResult r = BuildRequest(e);
        std::string mismatch;
        if (!row.fits) {
            mismatch = MemoryFailureMismatch(r, e, row.lines);
            if (!std::filesystem::is_empty(dir / "out")) mismatch += " something was written";
        } else if (!r.ok || ReadBytes(dir / ("out/" + Utf8(e.fileName))) != GoldenBytes("modify_list_no_usable")) {
            mismatch = "not the request without operations: " + Utf8(r.reason);
        }
        // GoogleTest shows the child's stderr when the exit code is not the expected one, so the
        // reason reaches the test log.
        std::fprintf(stderr, "%s\n", mismatch.c_str());
        // Removed by hand, because _Exit skips the destructor of the temporary folder.
        std::filesystem::remove_all(dir.path());
        std::_Exit(mismatch.empty() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The junk list is 75000 × 14 = 1050000 bytes and the other 50000 × 26 = 1300000. The files are of
// similar size; what differs is the document, which has no operation in the first case and 50000
// in the second.
INSTANTIATE_TEST_SUITE_P(
    Table, BuilderAddressSpace,
    ::testing::Values(AddressSpaceRow{"JunkListOfAMegabyte", "not a number\r\n", 75000, true},
                      AddressSpaceRow{"ListTooLargeFails", "AAAA-BBBB-CCCC-DDDD-EEEE\r\n", 50000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Room that cannot be had is no failure: refused, the document grows as it goes and comes out
// the same. (The lines that are no numbers count for the room, which is made from the file's size.)
TEST(BuilderMemory, RefusedRoomIsNoFailure) {
    if (!AllocationCeiling::Available()) GTEST_SKIP() << "the ceiling replaces operator new";
    TempDir dir;
    // Each repetition has one usable line and one that is skipped: 20000 lines, 10000 operations,
    // and an id that goes from 41 to 10041.
    const RequestEntries e =
        ListRequest(dir, "AAAA-BBBB-CCCC-DDDD-EEEE\r\n# this line is no subscription number\r\n", 10000);
    const std::string target = dir / ("out/" + Utf8(e.fileName));
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok) << Utf8(r.reason);
    const std::string bytes = ReadBytes(target);
    // With the first file gone, the last comparison can be met by the second run alone.
    ASSERT_EQ(::unlink(target.c_str()), 0);
    {
        AllocationCeiling ceiling(8 << 20);
        RunBuild(e, &r);
        // Makes sure that the ceiling was felt. If no allocation had been refused, the run would
        // be an ordinary one and prove nothing.
        EXPECT_GT(ceiling.Refused(), 0u) << "the room was granted";
    }
    ASSERT_TRUE(r.ok) << Utf8(r.reason);
    EXPECT_EQ(r.operations, 10000);
    EXPECT_EQ(r.nextRequestId, u"10041");
    EXPECT_EQ(ReadBytes(target), bytes);
}

// A list without a usable line asks for no room, however long it is.
TEST(BuilderMemory, JunkListAsksForNoRoom) {
    if (!AllocationCeiling::Available()) GTEST_SKIP() << "the ceiling replaces operator new";
    TempDir dir;
    const RequestEntries e = ListRequest(dir, "not a number\r\n", 75000);
    RequestResult r;
    {
        // The file is 1050000 bytes and the ceiling 1048576, so a single block holding the whole
        // list would be refused as well.
        AllocationCeiling ceiling(1 << 20);
        RunBuild(e, &r);
        EXPECT_EQ(ceiling.Refused(), 0u);
    }
    ASSERT_TRUE(r.ok) << Utf8(r.reason);
    EXPECT_EQ(ReadBytes(dir / ("out/" + Utf8(e.fileName))), GoldenBytes("modify_list_no_usable"));
}

// Counts the entries of /proc/self/fd, which exists on Linux. The descriptor that reads the folder
// is among them, in each call alike, so it cancels out when two counts are compared.
std::size_t OpenFiles() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// Memory that runs out while the file is written: no file and no temporary folder stay, and the
// file is closed.
TEST(BuilderMemory, RunningOutWhileSavingLeavesNothing) {
    if (!AllocationCeiling::Available()) GTEST_SKIP() << "the ceiling replaces operator new";
    TempDir dir;
    const RequestEntries e = DefaultEntries(dir.path16());
    // Taken before the run and compared after it; a descriptor left open on the failure path would
    // make the second count larger.
    const std::size_t files = OpenFiles();
    RequestResult r;
    Steps steps;
    {
        AllocationCeiling ceiling(32 << 10);  // the document fits; the writer's buffer does not
        steps = RunBuild(e, &r);
        EXPECT_GT(ceiling.Refused(), 0u);
    }
    EXPECT_EQ(MemoryFailureMismatch(r, e, 1), "");
    EXPECT_EQ(r.nextRequestId, u"42") << "advanced as for a failed save";
    // The full sequence shows that memory ran out in the saving step, after the document was
    // complete, and not earlier.
    EXPECT_EQ(steps, kWithProcessing);
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_EQ(OpenFiles(), files);
}

// ---- The customer id ------------------------------------------------------------------------------

TEST(BuilderCustomerId, ForbiddenCharacterIsRefused) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    // U+0001 is not allowed in an XML 1.0 document, not even as a character reference, so it
    // cannot be escaped and the id has to be refused.
    e.customerId = u"123\x01";
    e.requestId = u"007";
    RequestResult r;
    const Steps steps = RunBuild(e, &r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, RequestFailure::CustomerId);
    EXPECT_FALSE(r.reason.empty());
    // "007" comes back as "7": normalised, with no number used.
    EXPECT_EQ(r.nextRequestId, u"7");
    EXPECT_TRUE(dir.Names().empty());
    // Just the opening and closing statuses: the customer id is refused before the constructing
    // text is reported.
    EXPECT_EQ(steps, (Steps{{u"", 0}, {u"", 4}}));
}

// ---- The current directory (steps 6 and 18) --------------------------------------------------------

class CwdGuard {
public:
    // The current directory belongs to the whole process, so a test that changes it would affect
    // the ones after it. The destructor also runs when an ASSERT leaves the test early.
    CwdGuard() { m_saved = std::filesystem::current_path(); }
    ~CwdGuard() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

// The process is first moved to `elsewhere`, where neither "out" nor "list.txt" exists. The run
// can succeed only if the builder changes to the start directory before it reads the list and
// saves.
TEST(BuilderCurrentDirectory, RelativePathsResolveInTheStartDirectory) {
    CwdGuard guard;
    TempDir start, elsewhere;
    ASSERT_EQ(::mkdir((start / "out").c_str(), 0755), 0);
    ASSERT_TRUE(WriteBytes(start / "list.txt", "AAAA-BBBB-CCCC-DDDD-EEEE\r\n"));
    std::filesystem::current_path(elsewhere.path());
    RequestEntries e = DefaultEntries(u"out");
    e.single = false;
    e.listFile = u"list.txt";
    e.startDirectory = start.path16();
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok) << Utf8(r.reason);
    // The result keeps the path as entered; it is not made absolute, so it holds only in the start
    // directory.
    EXPECT_EQ(r.fullPath, u"out/" + e.fileName);
    EXPECT_EQ(ReadBytes(start / ("out/" + Utf8(e.fileName))), GoldenBytes("modify_cancel"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(start.path())) << "back to the start directory";
    EXPECT_TRUE(elsewhere.Names().empty());
}

// With no start directory given, "." means wherever the process is. The file must appear there and
// the directory must be the same afterwards.
TEST(BuilderCurrentDirectory, EmptyStartDirectoryLeavesItAlone) {
    CwdGuard guard;
    TempDir dir;
    std::filesystem::current_path(dir.path());
    RequestEntries e = DefaultEntries(u".");
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{Utf8(e.fileName)});
}

TEST(BuilderCurrentDirectory, MissingStartDirectoryIsIgnored) {
    TempDir dir;
    RequestEntries e = DefaultEntries(dir.path16());
    // The change of directory fails, but the output folder is absolute, so the request does not
    // depend on it and the run must go on.
    e.startDirectory = dir.path16() + u"/missing";
    RequestResult r;
    RunBuild(e, &r);
    EXPECT_TRUE(r.ok);
}

// ---- Non-ASCII paths --------------------------------------------------------------------------

TEST(BuilderPaths, NonAsciiFolderAndListFile) {
    TempDir dir;
    // UTF-8 written as bytes, so the test does not depend on the source encoding. A hex escape
    // takes every hex digit that follows it; a letter from a to f right after one would be
    // swallowed, which must be watched when these names are changed.
    const std::string folder = dir / "R\xc3\xa9quests \xe2\x82\xac";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // This line ends in LF without CR, yet the request must equal the one made from the single
    // number.
    ASSERT_TRUE(WriteBytes(folder + "/l\xc3\xafste.txt", "AAAA-BBBB-CCCC-DDDD-EEEE\n"));
    RequestEntries e = DefaultEntries(FromUtf8(folder));
    e.single = false;
    e.listFile = FromUtf8(folder + "/l\xc3\xafste.txt");
    RequestResult r;
    RunBuild(e, &r);
    ASSERT_TRUE(r.ok) << Utf8(r.reason);
    EXPECT_EQ(ReadBytes(folder + "/" + Utf8(e.fileName)), GoldenBytes("modify_cancel"));
}

}  // namespace
