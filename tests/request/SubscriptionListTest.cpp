// The list-file rule on the fixtures of data/lists (made by data/make_fixtures.py),
// and the cleaning rule on single lines.
#include "request/SubscriptionList.h"
#include "RequestTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

using namespace lumarq;

namespace {

// Checks how list files become 24-character subscription numbers, at three levels: cleaning one
// line, stepping through a file with a reader, and reading a whole file into a vector. Fixture
// tables cover line ends, encodings and skipped lines, while other tests build their own input,
// such as special files or one of several megabytes. With the reader, a successful open comes
// first, then numbers are fetched until the fetch returns false, and the failure flag tells a real
// end from an error. The three constants here are the numbers that the expected lists are mostly
// built from.
const std::u16string A = u"AAAA-BBBB-CCCC-DDDD-EEEE";
const std::u16string F = u"FFFF-GGGG-HHHH-IIII-JJJJ";
const std::u16string K = u"KKKK-LLLL-MMMM-NNNN-OOOO";

// Each byte becomes one UTF-16 unit without decoding, so the data folder's path must be ASCII too,
// not just the fixture name.
std::u16string Fixture(const char* name) {
    const std::string path = std::string(LUMARQ_TEST_DATA) + "/lists/" + name;
    return std::u16string(path.begin(), path.end());  // ASCII paths
}

struct ListRow {
    const char* name;
    const char* file;
    std::vector<std::u16string> numbers;
};

void PrintTo(const ListRow& row, std::ostream* os) { *os << row.name; }

class ListFixtures : public ::testing::TestWithParam<ListRow> {};

// A list without any usable line still succeeds with an empty result; only a file that cannot be
// read is an error. Order and duplicates are kept.
TEST_P(ListFixtures, UsableLinesInFileOrder) {
    const ListRow& row = GetParam();
    std::vector<std::u16string> numbers;
    std::u16string error;
    ASSERT_TRUE(ReadSubscriptionList(Fixture(row.file), numbers, error)) << row.file;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(numbers, row.numbers);
}

// Bytes are taken as Latin-1 characters, which explains the encoding rows: the three bytes of a
// UTF-8 BOM count as three characters, so a 24-character number behind them is 27 long and is
// skipped. The markup row must come through unescaped, as escaping would also change its length.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFixtures,
    ::testing::Values(
        ListRow{"CrLf", "crlf.txt", {A, F, K}},
        ListRow{"Lf", "lf.txt", {A, F, K}},
        ListRow{"DocumentedExample", "documented_example.txt", {A, u"aaaa-bbbb-cccc-dddd-eeee", F}},
        ListRow{"BlanksInsideAndAround", "blanks.txt", {A, F}},
        // A tab stays: "...-EEE\t" is 24 characters and usable, "\t...-EEEE" 25 and not.
        ListRow{"Tabs", "tabs.txt", {u"AAAA-BBBB-CCCC-DDDD-EEE\t", F}},
        ListRow{"CtrlZEndsTheFile", "ctrlz.txt", {A, F}},
        ListRow{"CtrlZFirst", "ctrlz_first.txt", {}},
        ListRow{"Latin1BytesAreCharacters", "latin1.txt", {u"\u00c4\u00c4\u00c4\u00c4-BBBB-CCCC-DDDD-EEE\u00e9", F}},
        ListRow{"TooShortAndTooLong", "short_long.txt", {A, F}},
        ListRow{"Duplicates", "duplicates.txt", {A, A, F, A}},
        ListRow{"NoLineEndAtTheEnd", "no_final_eol.txt", {A, F}},
        ListRow{"EmptyFile", "empty.txt", {}},
        ListRow{"NoUsableLine", "no_usable.txt", {}},
        // U+0001, U+0000, U+000B, U+001F lines are skipped; DEL (0x7F) is allowed.
        ListRow{"XmlForbiddenCharsSkipped", "forbidden.txt", {F, u"AAAA-BBBB-CCCC-DDDD-EEE\x7f"}},
        ListRow{"Utf8BomSkipsFirstNumber", "utf8_bom.txt", {F}},
        ListRow{"Utf16GivesNothing", "utf16.txt", {}},
        ListRow{"LoneCrRemoved", "lone_cr.txt", {A, F}},
        ListRow{"MarkupCharsKept", "escape.txt", {u"A&AA-B<BB-C>CC-D\"DD-E'EE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListFile, MissingFileIsAnError) {
    std::vector<std::u16string> numbers;
    std::u16string error;
    EXPECT_FALSE(ReadSubscriptionList(Fixture("no_such_file.txt"), numbers, error));
    EXPECT_EQ(error, u"No such file or directory");
    EXPECT_TRUE(numbers.empty());
}

// Only a regular file is read: anything else is refused at once, with nothing read, rather
// than waiting for a FIFO's writer or reading a device for ever.
struct NotAFileRow {
    const char* name;
    lumarq::test::NotAFile kind;
    // "Not a regular file" is the reader's own wording; the other expected texts are the system's
    // messages for the failed call.
    const char16_t* error;
};

void PrintTo(const NotAFileRow& row, std::ostream* os) { *os << row.name; }

class ListNotAFile : public ::testing::TestWithParam<NotAFileRow> {};

// Each kind is tried through the reader and through the whole-file function, which must report the
// same error. Opening a FIFO for reading normally blocks until a writer appears, so a regression
// here may show as a hanging test, not a failed one.
TEST_P(ListNotAFile, RefusedWhenOpened) {
    const NotAFileRow& row = GetParam();
    lumarq::test::TempDir dir;
    const std::string path = lumarq::test::MakeNotAFile(dir, row.kind);
    // An empty path means the object could not be created, so the test stops before it checks the
    // wrong thing.
    ASSERT_FALSE(path.empty());
    SubscriptionListReader reader;
    EXPECT_FALSE(reader.Open(FromUtf8(path)));
    EXPECT_EQ(reader.error(), row.error);
    std::u16string number;
    // Asking for a number after a refused open must simply return false.
    EXPECT_FALSE(reader.Next(number));

    std::vector<std::u16string> numbers;
    std::u16string error;
    EXPECT_FALSE(ReadSubscriptionList(FromUtf8(path), numbers, error));
    EXPECT_EQ(error, row.error);
    EXPECT_TRUE(numbers.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ListNotAFile,
    ::testing::Values(NotAFileRow{"Folder", lumarq::test::NotAFile::Folder, u"Is a directory"},
                      NotAFileRow{"FifoWithoutWriter", lumarq::test::NotAFile::Fifo, u"Not a regular file"},
                      NotAFileRow{"EndlessDevice", lumarq::test::NotAFile::Device, u"Not a regular file"},
                      // The system refuses to open a socket at all.
                      NotAFileRow{"Socket", lumarq::test::NotAFile::Socket, u"No such device or address"}),
    [](const auto& info) { return std::string(info.param.name); });

// Using a file as a folder gives a different message from a missing file, so the system's reason
// has to be passed on.
TEST(ListFile, PathThroughARegularFileIsAnError) {
    std::vector<std::u16string> numbers;
    std::u16string error;
    EXPECT_FALSE(ReadSubscriptionList(Fixture("crlf.txt/x"), numbers, error));
    EXPECT_EQ(error, u"Not a directory");
}

TEST(ListFile, LinesAcrossBufferBoundariesAndLongLines) {
    // 200,000 lines straddle many 64 KiB blocks; a 1 MiB line in the middle is skipped.
    char tmpl[] = "/tmp/lumarq_list_XXXXXX";
    // This replaces the XXXXXX in place, so tmpl holds the real name from here on. The descriptor
    // is closed because the stream below opens the file by name.
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    std::vector<std::u16string> expected;
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // read back.
        std::ofstream out(tmpl, std::ios::binary);
        for (int i = 0; i < 200000; ++i) {
            char line[32];
            // Every line is unique and exactly 24 characters long: i = 123456 gives
            // "3456-BBBB-CCCC-DDDD-0012". A line that is lost, repeated or out of order therefore
            // shows in the comparison.
            std::snprintf(line, sizeof line, "%04d-BBBB-CCCC-DDDD-%04d", i % 10000, i / 10000);
            // Alternating line ends let both forms fall on block boundaries.
            out << line << (i % 2 ? "\r\n" : "\n");
            expected.emplace_back(line, line + 24);
            // The long line is not added to the expected numbers, and the lines after it must
            // still be read correctly.
            if (i == 100000) out << std::string(1 << 20, 'x') << "\r\n";
        }
    }
    std::vector<std::u16string> numbers;
    std::u16string error;
    // The length minus 1 leaves out the terminating NUL. A failure here does not end the test, so
    // the file is still removed.
    EXPECT_TRUE(ReadSubscriptionList(std::u16string(tmpl, tmpl + sizeof tmpl - 1), numbers, error));
    std::remove(tmpl);
    EXPECT_EQ(numbers.size(), expected.size());
    // The plain comparison keeps the elements out of the failure message; the size check above
    // gives the first hint.
    EXPECT_TRUE(numbers == expected);
}

TEST(ListFile, ReaderCanBeReopened) {
    SubscriptionListReader reader;
    std::u16string number;
    ASSERT_TRUE(reader.Open(Fixture("two.txt")));
    ASSERT_TRUE(reader.Next(number));
    EXPECT_EQ(number, A);
    // The first file is left half read on purpose: the reopened reader must start at the new
    // file's first number with nothing left over.
    ASSERT_TRUE(reader.Open(Fixture("three.txt")));
    std::vector<std::u16string> got;
    while (reader.Next(number)) got.push_back(number);
    // The loop ends on an error as well as at the end of the file, so this check is what proves a
    // clean end.
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(got, (std::vector<std::u16string>{A, F, K}));
    EXPECT_FALSE(reader.Next(number));  // stays at the end
}

struct CleanRow {
    const char* name;
    std::u16string line;
    bool usable;
    std::u16string number;
};

void PrintTo(const CleanRow& row, std::ostream* os) { *os << row.name; }

class CleanLine : public ::testing::TestWithParam<CleanRow> {};

TEST_P(CleanLine, Rule) {
    const CleanRow& row = GetParam();
    std::u16string number;
    // The output is compared only for usable lines, so nothing is promised about its content after
    // a rejection.
    EXPECT_EQ(CleanSubscriptionLine(row.line, number), row.usable);
    if (row.usable) {
        EXPECT_EQ(number, row.number);
    }
}

// Carriage returns and blanks are dropped before counting, so " \r" + 24 characters + "\r "
// shrinks from 28 to 24. Tab and U+00A0 are not dropped and count towards the 24. The form feed
// line also has 24 characters but is refused because that character is forbidden in XML.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanLine,
    ::testing::Values(CleanRow{"Exact", A, true, A},
                      CleanRow{"NoDashTestMade", u"XXXXXXXXXXXXXXXXXXXXXXXX", true, u"XXXXXXXXXXXXXXXXXXXXXXXX"},
                      CleanRow{"CrAndBlanksRemoved", u" \rAAAA-BBBB-CCCC-DDDD-EEEE\r ", true, A},
                      CleanRow{"TwentyThree", A.substr(1), false, u""},
                      CleanRow{"TwentyFive", A + u"X", false, u""},
                      CleanRow{"Empty", u"", false, u""},
                      CleanRow{"BlanksOnly", u"                        ", false, u""},
                      CleanRow{"TabCounts", u"\tAAA-BBBB-CCCC-DDDD-EEEE", true, u"\tAAA-BBBB-CCCC-DDDD-EEEE"},
                      CleanRow{"FormFeedForbidden", u"\fAAA-BBBB-CCCC-DDDD-EEEE", false, u""},
                      CleanRow{"NonBreakingSpaceStays", u"\u00a0AAA-BBBB-CCCC-DDDD-EEEE", true,
                               u"\u00a0AAA-BBBB-CCCC-DDDD-EEEE"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
