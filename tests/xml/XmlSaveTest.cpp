// saving, as exact bytes and report texts.
#include "tests/xml/XmlTestUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace xmltest;

namespace {

// Checks what reaches the disk when a document or a plain text is saved: the exact bytes, the
// report left as the message, and the system's error text on failure. Most tests write to a path
// in the temporary folder that is unique to the process, read the file back raw and compare it,
// often as hex. The later tests call Utf16ToUtf8 directly and hold it against a plain
// one-character-at-a-time encoder, to cover buffer limits, runs of ASCII and surrogates at awkward
// places.
std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    std::string base = dir && *dir ? dir : "/tmp";
    return base + "/lumarq_xml_save_" + std::to_string(getpid()) + "_" + name;
}

// A file that cannot be opened reads as an empty string, just like an empty file, so the tests
// assert that the save succeeded before they compare.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(const std::string& bytes) {
    std::string out;
    static const char* digits = "0123456789ABCDEF";
    // The unsigned type matters: a signed byte of 0x80 or more would give a negative index. 0xC3
    // splits into 12 and 3 and prints as "C3".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

struct SaveCase {
    const char* name;
    std::u16string text;
    uint32_t flags;
    std::string bytes;  // hex
    std::u16string report;
};

class XmlSaveTable : public ::testing::TestWithParam<SaveCase> {};

TEST_P(XmlSaveTable, BytesAndReport) {
    const SaveCase& c = GetParam();
    CXmlDoc doc;
    doc.SetText(c.text);
    // Here the flags only choose the encoding and the byte order mark, so setting them after the
    // text is early enough.
    doc.SetFlags(c.flags);
    const std::string path = TempPath(c.name);
    ASSERT_TRUE(doc.SaveFile(FromUtf8(path)));
    EXPECT_EQ(Hex(ReadBytes(path)), c.bytes);
    EXPECT_EQ(Utf8(doc.GetMessageText()), Utf8(c.report));
    EXPECT_EQ(doc.GetFlags(), c.flags);  // saving changes no flag
    std::remove(path.c_str());
}

// Reports count UTF-16 units, so a pair is "2 wide chars", and the byte order mark is named but
// not counted in the bytes. The literals with a surrogate before A are split in two because A is a
// hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlSaveTable,
    ::testing::Values(
        SaveCase{"Empty", u"", 0, "", u"0 wide chars to 0 bytes"},
        SaveCase{"EmptyWithBom", u"", XDOC_UTF8_BOM, "EF BB BF", u"0 wide chars to UTF-8 BOM + 0 bytes"},
        SaveCase{"Utf16", u"abc", XDOC_UTF16LE_FILE, "FF FE 61 00 62 00 63 00", u"UTF-16LE BOM + 3 wide chars"},
        SaveCase{"Utf16WinsOverBom", u"abc", XDOC_UTF16LE_FILE | XDOC_UTF8_BOM, "FF FE 61 00 62 00 63 00",
                 u"UTF-16LE BOM + 3 wide chars"},
        SaveCase{"Utf16Empty", u"", XDOC_UTF16LE_FILE, "FF FE", u"UTF-16LE BOM + 0 wide chars"},
        SaveCase{"TwoBytes", u"\u00e9", 0, "C3 A9", u"1 wide chars to 2 bytes"},
        SaveCase{"ThreeBytes", u"\u20ac", 0, "E2 82 AC", u"1 wide chars to 3 bytes"},
        SaveCase{"Pair", u"\U0001F600", 0, "F0 9F 98 80", u"2 wide chars to 4 bytes"},
        SaveCase{"AsciiWithBom", u"<a/>", XDOC_UTF8_BOM, "EF BB BF 3C 61 2F 3E", u"4 wide chars to UTF-8 BOM + 4 bytes"},
        // Mended faults: only a high surrogate followed by a low one is
        // combined; any other surrogate becomes "?" and the unit after it is its own character.
        SaveCase{"LoneHighAtEnd", u"\xD83D", 0, "3F", u"1 wide chars to 1 bytes"},
        SaveCase{"HighThenLetter", u"\xD83D" u"A", 0, "3F 41", u"2 wide chars to 2 bytes"},
        SaveCase{"LowThenLetter", u"\xDE00" u"A", 0, "3F 41", u"2 wide chars to 2 bytes"},
        SaveCase{"LowThenHighThenLow", u"\xDE00\xD83D\xDE00", 0, "3F F0 9F 98 80", u"3 wide chars to 5 bytes"},
        SaveCase{"HighHigh", u"\xD83D\xD83D", 0, "3F 3F", u"2 wide chars to 2 bytes"},
        SaveCase{"HighThenEuro", u"\xD83D\u20ac", 0, "3F E2 82 AC", u"2 wide chars to 4 bytes"},
        SaveCase{"Utf16KeepsSurrogates", u"\xD83D", XDOC_UTF16LE_FILE, "FF FE 3D D8", u"UTF-16LE BOM + 1 wide chars"}),
    [](const ::testing::TestParamInfo<SaveCase>& i) { return std::string(i.param.name); });

// A NUL inside the text is saved like any other unit: the file is never cut short.
TEST(XmlSave, NulInsideTheText) {
    CXmlDoc doc;
    // The explicit length keeps the NUL; built from the bare literal, the string would end after
    // a.
    doc.SetText(std::u16string(u"a\0b", 3));
    ASSERT_EQ(doc.GetText().size(), 3u);
    const std::string path = TempPath("nul");
    ASSERT_TRUE(doc.SaveFile(FromUtf8(path)));
    EXPECT_EQ(Hex(ReadBytes(path)), "61 00 62");
    EXPECT_EQ(doc.GetMessageText(), u"3 wide chars to 3 bytes");
    doc.SetFlags(XDOC_UTF16LE_FILE);
    ASSERT_TRUE(doc.SaveFile(FromUtf8(path)));
    EXPECT_EQ(Hex(ReadBytes(path)), "FF FE 61 00 00 00 62 00");
    EXPECT_EQ(doc.GetMessageText(), u"UTF-16LE BOM + 3 wide chars");
    std::remove(path.c_str());
}

TEST(XmlSave, OverwritesAnExistingFile) {
    const std::string path = TempPath("overwrite");
    {
        std::ofstream out(path, std::ios::binary);
        out << "a much longer old content";
    }
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    ASSERT_TRUE(doc.SaveFile(FromUtf8(path)));
    // The old 25 bytes must be gone entirely, not just overwritten for the first 4.
    EXPECT_EQ(ReadBytes(path), "<a/>");
    std::remove(path.c_str());
}

TEST(XmlSave, NonAsciiPath) {
    // The name holds two UTF-8 bytes for one letter. SaveFile gets it as UTF-16 and must turn it
    // back into the same bytes, or the read below finds no file.
    const std::string path = TempPath("p\xC3\xA9.req");
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    ASSERT_TRUE(doc.SaveFile(FromUtf8(path)));
    EXPECT_EQ(ReadBytes(path), "<a/>");
    std::remove(path.c_str());
}

TEST(XmlSave, MissingFolder) {
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    EXPECT_FALSE(doc.SaveFile(u"/nonexistent-lumarq-folder/x.req"));
    // strerror supplies the expected text, so the check does not depend on the system's wording.
    EXPECT_EQ(Utf8(doc.GetMessageText()), std::strerror(ENOENT));
}

TEST(XmlSave, PathThroughAFile) {
    const std::string file = TempPath("plainfile");
    { std::ofstream(file) << "x"; }
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    EXPECT_FALSE(doc.SaveFile(FromUtf8(file + "/x.req")));
    EXPECT_EQ(Utf8(doc.GetMessageText()), std::strerror(ENOTDIR));
    std::remove(file.c_str());
}

TEST(XmlSave, FolderInPlaceOfFile) {
    CXmlDoc doc;
    doc.SetText(u"<a/>");
    EXPECT_FALSE(doc.SaveFile(u"/tmp"));
    EXPECT_EQ(Utf8(doc.GetMessageText()), std::strerror(EISDIR));
}

// A save whose flush or close fails (a full disk) returns false with the system's text.
TEST(XmlSave, FullDisk) {
    struct stat st {};
    if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "/dev/full is not there";
    for (uint32_t flags : {0u, static_cast<uint32_t>(XDOC_UTF8_BOM), static_cast<uint32_t>(XDOC_UTF16LE_FILE)}) {
        CXmlDoc doc;
        // So short a text can sit in the stdio buffer until the flush or close, where the device
        // reports that it is full.
        doc.SetText(u"<a>small</a>");
        doc.SetFlags(flags);
        EXPECT_FALSE(doc.SaveFile(u"/dev/full")) << flags;
        EXPECT_EQ(Utf8(doc.GetMessageText()), std::strerror(ENOSPC)) << flags;
    }
    // Also a text larger than any stdio buffer (the write itself fails).
    CXmlDoc big;
    big.SetText(u"<a>" + std::u16string(1 << 20, u'x') + u"</a>");
    EXPECT_FALSE(big.SaveFile(u"/dev/full"));
    EXPECT_EQ(Utf8(big.GetMessageText()), std::strerror(ENOSPC));
}

TEST(XmlSave, WriteTextFileWithoutMessageOrFlags) {
    const std::string path = TempPath("plain");
    // Message and flags are optional; without flags the text is written as UTF-8 with no byte
    // order mark.
    EXPECT_TRUE(WriteTextFile(FromUtf8(path), u"\u00e9"));
    EXPECT_EQ(Hex(ReadBytes(path)), "C3 A9");
    const uint32_t f = XDOC_UTF8_BOM;
    std::u16string msg;
    EXPECT_TRUE(WriteTextFile(FromUtf8(path), u"x", &msg, &f));
    EXPECT_EQ(msg, u"1 wide chars to UTF-8 BOM + 1 bytes");
    EXPECT_FALSE(WriteTextFile(u"/nonexistent-lumarq-folder/x", u"x"));
    std::remove(path.c_str());
}

TEST(XmlSave, Utf16ToUtf8Capacity) {
    const std::u16string t = u"a\u00e9\u20ac\U0001F600";
    // Without a buffer the call just measures: 1 + 2 + 3 + 4 = 10 bytes.
    EXPECT_EQ(Utf16ToUtf8(nullptr, t, 0), 10u);
    char buf[16];
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(Utf16ToUtf8(buf, t, 10), 10u);
    EXPECT_EQ(buf[10], 'Z');  // no room: no terminator
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(Utf16ToUtf8(buf, t, 12), 10u);
    EXPECT_EQ(buf[10], '\0');
    std::memset(buf, 'Z', sizeof buf);
    // Output stops before a character that does not fit whole: 1 + 2 bytes are written, and the
    // euro sign would need bytes up to 6. Nothing is put behind them, not even a terminator.
    EXPECT_EQ(Utf16ToUtf8(buf, t, 5), 3u);  // the euro sign would end beyond 5
    EXPECT_EQ(buf[3], 'Z');
    EXPECT_EQ(Utf16ToUtf8(buf, u"abc", 2), 2u);
    size_t n = 0;
    EncodeUtf8Char(0x10FFFF, nullptr, n);
    EXPECT_EQ(n, 4u);
    // The count is a running position: it stands at 4, so the two bytes go to buf[4] and buf[5].
    // 0x7FF is the largest two-byte value.
    EncodeUtf8Char(0x7FF, buf, n);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(static_cast<unsigned char>(buf[4]), 0xDF);
    EXPECT_EQ(static_cast<unsigned char>(buf[5]), 0xBF);
}

namespace {

// The encoding one unit (or pair) at a time, to hold the converter's ASCII runs against.
std::string ReferenceUtf8(std::u16string_view t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        uint32_t cp = t[i];
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
                // Ten bits come from each half: 0xD83D gives 0x3D, shifted to 0xF400, and 0xDE00
                // gives 0x200, so the sum with 0x10000 is 0x1F600.
                cp = 0x10000 + (((cp & 0x3FF) << 10) | (t[i + 1] & 0x3FFu));
                ++i;
            } else {
                cp = u'?';
            }
        }
        char b[4];
        size_t n = 0;
        EncodeUtf8Char(cp, b, n);
        out.append(b, n);
    }
    return out;
}

}  // namespace

TEST(XmlSave, Utf16ToUtf8AsciiRunsBesideOtherUnits) {
    // A run of at least one ASCII unit follows each of these, so the lone surrogates cannot pair
    // up by accident.
    const std::u16string others[] = {u"\u00e9", u"\U0001F600", u"\xD800", u"\xDC00", u"\x0080", u"\xFF80", u"\xD83D"};
    std::u16string t;
    for (int run = 0; run < 40; ++run) {
        // Odd places hold 0x7F, the highest ASCII value, to test the edge of the range next to
        // 0x80.
        for (int k = 0; k < run; ++k) t += static_cast<char16_t>(k % 2 ? 0x7F : u'a' + k % 26);
        t += others[static_cast<size_t>(run) % std::size(others)];
    }
    t += std::u16string(37, u'z');
    const std::string want = ReferenceUtf8(t);
    ASSERT_EQ(Utf16ToUtf8(nullptr, t, 0), want.size());
    std::string got(want.size(), '\0');
    ASSERT_EQ(Utf16ToUtf8(got.data(), t, got.size()), want.size());
    EXPECT_EQ(got, want);
    // Every start, so that the runs begin at every alignment.
    for (size_t from = 1; from < 64; ++from) {
        // Some starts cut a pair: unit 3 is the low half of the first one and must become "?".
        const std::u16string_view part = std::u16string_view(t).substr(from);
        const std::string w = ReferenceUtf8(part);
        std::string g(w.size(), '\0');
        ASSERT_EQ(Utf16ToUtf8(g.data(), part, g.size()), w.size());
        EXPECT_EQ(g, w) << from;
    }
}

TEST(XmlSave, Utf16ToUtf8RunStopsAtCapacity) {
    const std::u16string t(45, u'q');
    for (size_t cap = 0; cap <= 46; ++cap) {
        std::string buf(48, 'Z');
        const size_t n = Utf16ToUtf8(buf.data(), t, cap);
        // At 45 the text fits exactly with no room for a terminator; at 46 the last byte takes it.
        EXPECT_EQ(n, cap < 45 ? cap : 45u) << cap;
        EXPECT_EQ(buf.substr(0, n), std::string(n, 'q'));
        EXPECT_EQ(buf[n], cap > 45 ? '\0' : 'Z') << cap;  // a terminator only where there is room
    }
}

TEST(XmlSave, WriteTextFileLongTextWithPairsAnywhere) {
    // Longer than one step of the writer, with pairs and lone surrogates on every unit near the
    // step boundaries: the bytes are those of converting the whole text at once.
    const std::string path = TempPath("long");
    // With 16383 the pair's halves lie on either side of unit 16384, so a writer that converts
    // piece by piece must keep them together.
    for (size_t at : {16382u, 16383u, 16384u, 32767u}) {
        std::u16string t(40000, u'a');
        t[at] = 0xD83D;
        t[at + 1] = 0xDE00;
        t[at + 3] = 0xD800;  // lone
        t[at + 5] = u'\u00e9';
        t[20000] = 0xD83D;  // lone high surrogate before an ASCII unit
        std::u16string msg;
        ASSERT_TRUE(WriteTextFile(FromUtf8(path), t, &msg));
        const std::string want = ReferenceUtf8(t);
        EXPECT_EQ(ReadBytes(path), want) << at;
        // The report sums up the whole text: 39,995 plain bytes, 4 for the pair, 2 for the
        // accented letter and 1 for each lone surrogate make 40,003.
        EXPECT_EQ(Utf8(msg), "40000 wide chars to " + std::to_string(want.size()) + " bytes");
    }
    std::u16string t(16384, u'b');
    // No unit follows that could complete a pair, so it must come out as "?" rather than be held
    // back and lost.
    t[16383] = 0xD83D;  // the text ends on a high surrogate
    ASSERT_TRUE(WriteTextFile(FromUtf8(path), t));
    EXPECT_EQ(ReadBytes(path), ReferenceUtf8(t));
    std::remove(path.c_str());
}
