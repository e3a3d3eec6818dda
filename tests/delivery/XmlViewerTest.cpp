// XMLViewer, the request viewer stand-in, started as the finish page starts it: the file's
// name as its argument, the request folder as its working directory.

#include "ChildProcess.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace lumarq::test {
namespace {

const std::string kViewer = std::string(LUMARQ_BINARY_DIR) + "/bin/XMLViewer";

ChildResult view(const std::string& workDir, const std::string& fileName)
{
    EXPECT_TRUE(std::filesystem::exists(kViewer)) << "build the target XMLViewer first";
    // The offscreen platform lets Qt start without a display; the tests read the viewer's text
    // from r.out.
    ChildOptions options = withEnvironment({{"QT_QPA_PLATFORM", "offscreen"}, {"LUMARQ_XMLVIEWER_PRINT", "1"}});
    // The file name is passed without a folder, so it resolves only through this directory.
    options.workDir = workDir;
    return runChild({kViewer, fileName}, options);
}

TEST(XmlViewer, ShowsTheFileNamedRelativeToItsWorkingDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary stream is closed at the end of the statement, before the viewer starts; binary
    // mode keeps the \r\n as written.
    std::ofstream(dir.path().toStdString() + "/C1_20080220120000.REQ", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SubscriptionNotification>\r\n"
           "    <Name>Caf\xc3\xa9</Name>\r\n</SubscriptionNotification>\r\n";

    const ChildResult r = view(dir.path().toStdString(), "C1_20080220120000.REQ");

    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each \r\n of the file is expected as \n, while the two UTF-8 bytes c3 a9 must come out
    // unchanged.
    EXPECT_EQ(r.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SubscriptionNotification>\n"
                     "    <Name>Caf\xc3\xa9</Name>\n</SubscriptionNotification>\n");
}

TEST(XmlViewer, MissingFileSaysSoAndFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ChildResult r = view(dir.path().toStdString(), "none.REQ");
    EXPECT_EQ(r.exitCode, 1);
    // The message is expected on standard output, where the shown text would be, not on standard
    // error.
    EXPECT_NE(r.out.find("none.REQ"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lumarq::test
