// Whole roads through the real wizard, from the welcome page to the finish page, one per kind
// of request, each ending in the written file compared byte for byte; and the roads that must
// not reach the finish page: a request file that cannot be saved, a list that cannot be read.
#include "RequestGuiSupport.h"
#include "tests/common/AddressSpaceLimit.h"
#include "tests/common/XmlLimitGuard.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace request_gui {
namespace {

const QString kNumber = QStringLiteral("AAAA-BBBB-CCCC-DDDD-EEEE");
const QString kFileName = QStringLiteral("12345_20080220140509.REQ");

QString Congratulations(const QString& path)
{
    return QStringLiteral(
               "Congratulations!\n\nYour request file has been created in:\n%1.\n\nYou can view the content of the "
               "request by selecting \n'View request' button.\n\nIf you have a working SSH connection, you can send "
               "requests\nand get back acknowledgements from the service platform.\nSelect 'Send request' or 'Get "
               "acknowledgements' button.")
        .arg(path);
}

void NextTo(LumarqSheet& s, int page)
{
    ASSERT_TRUE(s.nextButton()->isEnabled()) << "Next disabled on page " << s.activeIndex();
    clickNext(s);
    ASSERT_EQ(s.activeIndex(), page);
}

void PickFirstProduct(platform::WizardPage& page)
{
    auto* c = page.get<QComboBox>(1032);
    ASSERT_NE(c, nullptr);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
}

// The lists a road reads: written by the test, byte for byte.
struct Lists {
    QTemporaryDir dir;
    QString modify, segment;
    Lists()
    {
        modify = dir.path() + QStringLiteral("/modify.txt");
        // A usable line, an empty one, lower case with a trailing blank, a blank for a dash
        // (23 characters), and a last line without a line end.
        WriteBytes(modify, "AAAA-BBBB-CCCC-DDDD-EEEE\r\n\r\naaaa-bbbb-cccc-dddd-eeee \nAAAA BBBB-CCCC-DDDD-EEEE\n"
                           "FFFF-GGGG-HHHH-IIII-JJJJ");
        segment = dir.path() + QStringLiteral("/segment.txt");
        WriteBytes(segment, "AAAA-BBBB-CCCC-DDDD-EEEE\nFFFF-GGGG-HHHH-IIII-JJJJ\n");
    }
};

// From the request-type page (1) to the request-file page (10), by the pages' controls.
using Drive = void (*)(LumarqSheet&, const Lists&);

void SingleNumber(LumarqSheet& s)
{
    clickControl(s.m_pageSubscriptions, 1025);
    typeInto(s.m_pageSubscriptions, 1027, kNumber);
    NextTo(s, kPageRequestFile);
}

void ListFile(LumarqSheet& s, const QString& path)
{
    clickControl(s.m_pageSubscriptions, 1026);
    typeInto(s.m_pageSubscriptions, 1028, path);
    NextTo(s, kPageRequestFile);
}

void DriveModifyCancel(LumarqSheet& s, const Lists&)
{
    clickControl(s.m_pageRequestType, 1000);
    NextTo(s, kPageOperation);
    clickControl(s.m_pageOperation, 1006);
    NextTo(s, kPageSubscriptions);
    SingleNumber(s);
}

void DriveModifyChangeValidity(LumarqSheet& s, const Lists& lists)
{
    clickControl(s.m_pageRequestType, 1000);
    NextTo(s, kPageOperation);
    clickControl(s.m_pageOperation, 1010);
    NextTo(s, kPageValidity);
    clickControl(s.m_pageValidity, 1030);  // continuous: the date control keeps "now"
    NextTo(s, kPageSubscriptions);
    ListFile(s, lists.modify);
}

void DriveOrder(LumarqSheet& s, const Lists&)
{
    clickControl(s.m_pageRequestType, 1001);
    NextTo(s, kPageOrder);
    clickControl(s.m_pageOrder, 1031);  // pre-defined; amount, days and size keep their defaults
    PickFirstProduct(s.m_pageOrder);
    NextTo(s, kPageRequestFile);
}

void DriveQueryInUse(LumarqSheet& s, const Lists&)
{
    clickControl(s.m_pageRequestType, 1002);
    NextTo(s, kPageQuery);
    clickControl(s.m_pageQuery, 1058);  // dates: 30 days back to "now"
    typeInto(s.m_pageQuery, 1035, QStringLiteral("GROUP&1"));
    NextTo(s, kPageRequestFile);
}

void DriveQueryKeytag(LumarqSheet& s, const Lists&)
{
    clickControl(s.m_pageRequestType, 1002);
    NextTo(s, kPageQuery);
    clickControl(s.m_pageQuery, 1015);
    NextTo(s, kPageRequestFile);
}

void DriveTagSet(LumarqSheet& s, const Lists&)
{
    clickControl(s.m_pageRequestType, 1003);
    NextTo(s, kPageTag);
    clickControl(s.m_pageTag, 1019);
    typeInto(s.m_pageTag, 1020, QStringLiteral("vip"));
    NextTo(s, kPageSubscriptions);
    SingleNumber(s);
}

void DriveSegmentSet(LumarqSheet& s, const Lists& lists)
{
    clickControl(s.m_pageRequestType, 1004);
    NextTo(s, kPageSegmentation);
    clickControl(s.m_pageSegmentation, 1022);
    typeInto(s.m_pageSegmentation, 1023, QStringLiteral("region"));
    typeInto(s.m_pageSegmentation, 1024, QStringLiteral("12"));
    NextTo(s, kPageSubscriptions);
    ListFile(s, lists.segment);
}

struct Road {
    const char* golden;
    Drive drive;
    const char* requestId;      // typed on the request-file page
    const char* nextRequestId;  // in the field and the settings afterwards
};
void PrintTo(const Road& r, std::ostream* os) { *os << r.golden; }

class RequestRoadTest : public WizardFixture {
protected:
    Lists lists;

    // Welcome page to the request-file page along the road, then the page's entries.
    void DriveToRequestFilePage(Drive drive, const QString& folder, const char* requestId)
    {
        LumarqSheet& s = Sheet();
        NextTo(s, kPageRequestType);
        drive(s, lists);
        if (::testing::Test::HasFatalFailure()) return;
        typeInto(Page(), 1037, QStringLiteral("12345"));
        typeInto(Page(), 1038, folder);
        typeInto(Page(), 1041, QString::fromLatin1(requestId));
    }
    QStringList OutFiles() const
    {
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

class RoadTest : public RequestRoadTest, public ::testing::WithParamInterface<Road> {};

TEST_P(RoadTest, WritesTheRequestFileAndStoresTheNextRequestId)
{
    const Road& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(DriveToRequestFilePage(road.drive, out.path(), road.requestId));
    NextTo(Sheet(), kPageFinish);

    const QString path = OutPath(kFileName);
    EXPECT_EQ(ReadBytes(path), Golden(road.golden));
    EXPECT_EQ(OutFiles(), QStringList{kFileName});  // nothing else left in the folder
    EXPECT_EQ(StoredSetting(QStringLiteral("REQID")), QString::fromLatin1(road.nextRequestId));
    EXPECT_EQ(StoredSetting(QStringLiteral("CUSTID")), QStringLiteral("12345"));
    EXPECT_EQ(StoredSetting(QStringLiteral("REQPATH")), out.path());
    EXPECT_EQ(Page().m_strRequestID, QString::fromLatin1(road.nextRequestId));
    EXPECT_EQ(Sheet().m_pageFinish.m_strRequestPath, path);
    EXPECT_EQ(Sheet().m_pageFinish.m_strMessage, Congratulations(path));
    EXPECT_TRUE(boxes.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RoadTest,
    ::testing::Values(Road{"modify_cancel_single", DriveModifyCancel, "1", "2"},
                      Road{"modify_chgexp_list", DriveModifyChangeValidity, "41", "44"},
                      Road{"order_predefined", DriveOrder, "007", "7"},
                      Road{"query_in_use", DriveQueryInUse, "41", "41"},
                      Road{"query_keytag_summary", DriveQueryKeytag, "0", "1"},
                      Road{"tag_set_single", DriveTagSet, "41", "42"},
                      Road{"segment_set_list", DriveSegmentSet, "41", "41"}),
    [](const auto& info) { return std::string(info.param.golden); });

// Status text and position each time the bar moves, as the user sees them during the run.
struct ProgressRow {
    const char* name;
    Drive drive;
    std::vector<std::pair<const char*, int>> steps;
};
void PrintTo(const ProgressRow& r, std::ostream* os) { *os << r.name; }

class ProgressTest : public RequestRoadTest, public ::testing::WithParamInterface<ProgressRow> {};

TEST_P(ProgressTest, StatusLineAndBarShowEveryStep)
{
    const ProgressRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(DriveToRequestFilePage(row.drive, out.path(), "1"));
    auto* bar = Page().get<QProgressBar>(1044);
    auto* status = Page().get<QLabel>(1045);
    ASSERT_TRUE(bar && status);
    std::vector<std::pair<QString, int>> seen;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
        if (v >= bar->minimum()) seen.emplace_back(status->isVisible() ? status->text() : QStringLiteral("<hidden>"), v);
    });
    NextTo(Sheet(), kPageFinish);

    std::vector<std::pair<QString, int>> expected;
    for (const auto& [text, pos] : row.steps) expected.emplace_back(QString::fromLatin1(text), pos);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(status->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressTest,
    ::testing::Values(ProgressRow{"Modify", DriveModifyCancel,
                                  {{"Constructing XML document...", 1},
                                   {"Determinig request type...", 2},
                                   {"Processing subscription(s)...", 3},
                                   {"Saving request...", 4}}},
                      ProgressRow{"KeytagQuery", DriveQueryKeytag,
                                  {{"Constructing XML document...", 1},
                                   {"Determinig request type...", 2},
                                   {"Saving request...", 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestRoadTest, SecondRequestFromTheFinishPageContinuesTheNumbering)
{
    ASSERT_NO_FATAL_FAILURE(DriveToRequestFilePage(DriveModifyCancel, out.path(), "41"));
    NextTo(Sheet(), kPageFinish);

    clock.now = ClockTime(30);
    clickBack(Sheet());
    ASSERT_EQ(Sheet().activeIndex(), kPageRequestFile);
    EXPECT_FALSE(Page().control(1044)->isVisible());
    EXPECT_FALSE(Page().control(1045)->isVisible());
    EXPECT_EQ(FieldText(Page(), 1041), QStringLiteral("42"));
    EXPECT_EQ(FieldText(Page(), 1039), QStringLiteral("12345_20080220140530.REQ"));

    NextTo(Sheet(), kPageFinish);
    const QString second = OutPath(QStringLiteral("12345_20080220140530.REQ"));
    EXPECT_EQ(Sheet().m_pageFinish.m_strRequestPath, second);
    std::string expected = Golden("modify_cancel_single");
    const std::string one = "<ISPRequestId>1</ISPRequestId>";
    expected.replace(expected.find(one), one.size(), "<ISPRequestId>42</ISPRequestId>");
    EXPECT_EQ(ReadBytes(second), expected);
    EXPECT_EQ(StoredSetting(QStringLiteral("REQID")), QStringLiteral("43"));

    // Back from the finish page twice more retraces the road of the modify request.
    clickBack(Sheet());
    clickBack(Sheet());
    EXPECT_EQ(Sheet().activeIndex(), kPageSubscriptions);
}

// A folder the file cannot be saved in: the wizard stays, says why, leaves nothing behind,
// and the request id still moves on.
struct SaveFailureRow {
    const char* name;
    const char* folder;  // below the output folder
    bool folderIsFile;
    const char* reason;
};
void PrintTo(const SaveFailureRow& r, std::ostream* os) { *os << r.name; }

class SaveFailureTest : public RequestRoadTest, public ::testing::WithParamInterface<SaveFailureRow> {};

TEST_P(SaveFailureTest, StaysOnThePageWithTheReasonAndAdvancesTheRequestId)
{
    const SaveFailureRow& row = GetParam();
    const QString folder = OutPath(QString::fromLatin1(row.folder));
    if (row.folderIsFile) WriteBytes(folder, "not a folder");
    ASSERT_NO_FATAL_FAILURE(DriveToRequestFilePage(DriveModifyCancel, folder, "41"));
    clickNext(Sheet());

    EXPECT_EQ(Sheet().activeIndex(), kPageRequestFile);
    const QString path = folder + u'/' + kFileName;
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("The request file %1 could not be saved:\n%2")
                                       .arg(path, QString::fromLatin1(row.reason)));
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONERROR));
    EXPECT_EQ(FieldText(Page(), 1041), QStringLiteral("42"));
    EXPECT_EQ(StoredSetting(QStringLiteral("REQID")), QStringLiteral("42"));
    EXPECT_EQ(Sheet().m_pageFinish.m_strMessage, QString());
    EXPECT_EQ(Sheet().m_pageFinish.m_strRequestPath, path);
    if (row.folderIsFile) {
        EXPECT_EQ(ReadBytes(folder), "not a folder");
        EXPECT_EQ(OutFiles(), QStringList{QString::fromLatin1(row.folder)});
    } else {
        EXPECT_TRUE(OutFiles().isEmpty());
    }
    // The status line and the bar stay as the run left them until the page is shown again.
    EXPECT_TRUE(Page().control(1044)->isVisible());
    EXPECT_EQ(Page().get<QProgressBar>(1044)->value(), 4);
    EXPECT_EQ(FieldText(Page(), 1045), QString());
    EXPECT_TRUE(NextEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SaveFailureTest,
    ::testing::Values(SaveFailureRow{"FolderIsARegularFile", "plain.txt", true, "Not a directory"},
                      SaveFailureRow{"MissingFolder", "missing", false, "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request that would pass the engine's text limit fails like a save: the wizard stays, names
// the file and the limit, writes nothing, and the number given out stays used.
TEST_F(RequestRoadTest, RequestPastTheTextLimitStaysOnThePageLikeAFailedSave)
{
    ASSERT_NO_FATAL_FAILURE(DriveToRequestFilePage(DriveModifyCancel, out.path(), "1"));
    const auto limit = static_cast<int32_t>(Golden("modify_cancel_single").size()) - 1;  // one unit short
    {
        testing_support::XmlLimitGuard guard(limit);
        clickNext(Sheet());
    }
    EXPECT_EQ(Sheet().activeIndex(), kPageRequestFile);
    const QString path = OutPath(kFileName);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text,
              QStringLiteral("The request file %1 could not be saved:\nLaid out, the document would be longer than %2 "
                             "characters, the most a document can hold.")
                  .arg(path)
                  .arg(limit));
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONERROR));
    EXPECT_TRUE(OutFiles().isEmpty());
    EXPECT_EQ(FieldText(Page(), 1041), QStringLiteral("2"));
    EXPECT_EQ(StoredSetting(QStringLiteral("REQID")), QStringLiteral("2"));
    EXPECT_EQ(Sheet().m_pageFinish.m_strMessage, QString());
    EXPECT_EQ(Sheet().m_pageFinish.m_strRequestPath, path);
    EXPECT_TRUE(NextEnabled());
}

// A request too large for the memory at hand fails like a save: in a fresh process whose address
// space ends a few MiB above what the wizard maps, Next on a list of 200,000 numbers leaves the
// wizard on the page with a message that names the file, writes nothing (no temporary folder
// either), and keeps the numbers given out used.
TEST_F(RequestRoadTest, RequestTooLargeForTheMemoryStaysOnThePageLikeAFailedSave)
{
    if (testing_support::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer maps a large address space of its own";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [this] {
        QByteArray list;
        for (int i = 0; i < 200000; ++i) list += "AAAA-BBBB-CCCC-DDDD-EEEE\r\n";
        WriteBytes(lists.dir.path() + QStringLiteral("/large.txt"), list);
        DriveToRequestFilePage(
            [](LumarqSheet& s, const Lists& l) {
                clickControl(s.m_pageRequestType, 1000);
                NextTo(s, kPageOperation);
                clickControl(s.m_pageOperation, 1006);
                NextTo(s, kPageSubscriptions);
                ListFile(s, l.dir.path() + QStringLiteral("/large.txt"));
            },
            out.path(), "41");
        if (HasFatalFailure() || !testing_support::LimitAddressSpace(32 << 20)) std::_Exit(2);
        clickNext(Sheet());

        const QString expected = QStringLiteral("The request file %1 could not be saved:\nThere was not enough memory "
                                                "to make the request.")
                                     .arg(OutPath(kFileName));
        const bool stayed = Sheet().activeIndex() == kPageRequestFile && Sheet().m_pageFinish.m_strMessage.isEmpty();
        const bool told = boxes.calls.size() == 1 && boxes.calls[0].text == expected;
        const QString next = FieldText(Page(), 1041);
        const bool numbered =
            next.toInt() > 41 && next.toInt() <= 200041 && StoredSetting(QStringLiteral("REQID")) == next;
        const bool nothing = QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        std::fprintf(stderr, "stayed %d, message %s, next %s, nothing written %d\n", stayed,
                     boxes.calls.empty() ? "none" : qPrintable(boxes.calls[0].text), qPrintable(next), nothing);
        std::_Exit(stayed && told && numbered && nothing ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// A list that cannot be opened or read, or is no regular file: the wizard stays at once, names
// the file, and writes nothing.
enum class ListKind { Missing, Folder, Fifo, Device };
struct ListFailureRow {
    const char* name;
    ListKind kind;
};
void PrintTo(const ListFailureRow& r, std::ostream* os) { *os << r.name; }

class ListFailureTest : public RequestRoadTest, public ::testing::WithParamInterface<ListFailureRow> {};

TEST_P(ListFailureTest, StaysOnThePageNamingTheListAndWritesNothing)
{
    const ListFailureRow& row = GetParam();
    QString list = lists.dir.path() + QStringLiteral("/list.txt");
    switch (row.kind) {
    case ListKind::Missing: break;
    case ListKind::Folder: ASSERT_TRUE(QDir().mkdir(list)); break;
    case ListKind::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0); break;
    case ListKind::Device: list = QStringLiteral("/dev/zero"); break;
    }
    LumarqSheet& s = Sheet();
    NextTo(s, kPageRequestType);
    clickControl(s.m_pageRequestType, 1000);
    NextTo(s, kPageOperation);
    clickControl(s.m_pageOperation, 1007);
    NextTo(s, kPageSubscriptions);
    ListFile(s, list);
    typeInto(Page(), 1037, QStringLiteral("12345"));
    typeInto(Page(), 1038, out.path());
    typeInto(Page(), 1041, QStringLiteral("41"));
    clickNext(s);

    EXPECT_EQ(s.activeIndex(), kPageRequestFile);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_TRUE(boxes.calls[0].text.contains(u'"' + list + u'"')) << boxes.calls[0].text.toStdString();
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONERROR));
    EXPECT_TRUE(OutFiles().isEmpty());
    EXPECT_EQ(StoredSetting(QStringLiteral("REQID")), QStringLiteral("41"));
    EXPECT_EQ(s.m_pageFinish.m_strMessage, QString());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListFailureTest,
                         ::testing::Values(ListFailureRow{"MissingFile", ListKind::Missing},
                                           ListFailureRow{"Folder", ListKind::Folder},
                                           ListFailureRow{"FifoWithoutWriter", ListKind::Fifo},
                                           ListFailureRow{"EndlessDevice", ListKind::Device}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace request_gui
