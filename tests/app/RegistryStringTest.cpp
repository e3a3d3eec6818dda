// The settings value against a real settings file in a throwaway configuration folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "SheetTestSupport.h"
#include "app/CRegistryString.h"
#include "platform/Settings.h"

namespace {

const QString kKey = QStringLiteral("Software\\Ostrevin\\Lumarq");

class RegistryStringTest : public ::testing::Test {
protected:
    SettingsSandbox sandbox;
    QString file() const { return sandbox.path() + QStringLiteral("/Ostrevin/Lumarq.conf"); }
    // The stored text, or "<missing>".
    QString stored(const QString& name) const
    {
        QSettings s(file(), QSettings::IniFormat);
        return s.contains(name) ? s.value(name).toString() : QStringLiteral("<missing>");
    }
    void store(const QString& name, const QString& value) const
    {
        QSettings s(file(), QSettings::IniFormat);
        s.setValue(name, value);
    }
};

TEST_F(RegistryStringTest, MissingValueGivesTheDefaultAndWritesOnlyWhatDiffersFromTheCache)
{
    CRegistryString empty(kKey + QStringLiteral("\\CUSTID"), QString());
    EXPECT_EQ(empty.Get(), QString());
    empty.Assign(QString());  // cache "" equals: nothing written
    EXPECT_FALSE(QFileInfo::exists(file()));

    CRegistryString withDefault(kKey + QStringLiteral("\\SSHLogin"), QStringLiteral("guest"));
    EXPECT_EQ(withDefault.Get(), QStringLiteral("guest"));
    EXPECT_FALSE(withDefault.loaded());
    withDefault.Assign(QStringLiteral("guest"));  // the cache is "", so the default is written
    EXPECT_EQ(stored(QStringLiteral("SSHLogin")), QStringLiteral("guest"));
    EXPECT_TRUE(withDefault.loaded());
}

TEST_F(RegistryStringTest, ExistingValueIsCachedAndOnlyChangesAreWritten)
{
    store(QStringLiteral("REQPATH"), QStringLiteral("/data/req"));
    CRegistryString v(kKey + QStringLiteral("\\REQPATH"), QStringLiteral("x"));
    EXPECT_TRUE(v.loaded());
    EXPECT_EQ(v.Get(), QStringLiteral("/data/req"));

    // Another writer is not seen once loaded.
    store(QStringLiteral("REQPATH"), QStringLiteral("/elsewhere"));
    EXPECT_EQ(v.Get(), QStringLiteral("/data/req"));

    store(QStringLiteral("REQPATH"), QStringLiteral("/data/req"));
    v.Assign(QStringLiteral("/data/req"));  // equal to the cache: not written
    store(QStringLiteral("REQPATH"), QStringLiteral("marker"));
    v.Assign(QStringLiteral("/data/req"));
    EXPECT_EQ(stored(QStringLiteral("REQPATH")), QStringLiteral("marker"));

    v.Assign(QStringLiteral("/DATA/REQ"));  // case-only change is a change
    EXPECT_EQ(stored(QStringLiteral("REQPATH")), QStringLiteral("/DATA/REQ"));

    v.Assign(QString());  // the empty text over a stored text is written
    EXPECT_EQ(stored(QStringLiteral("REQPATH")), QString());
}

TEST_F(RegistryStringTest, ForceReadsAndWritesEveryTime)
{
    store(QStringLiteral("REQID"), QStringLiteral("41"));
    CRegistryString v(kKey + QStringLiteral("\\REQID"), QString(), true);
    store(QStringLiteral("REQID"), QStringLiteral("42"));
    EXPECT_EQ(v.Get(), QStringLiteral("42"));
    store(QStringLiteral("REQID"), QStringLiteral("marker"));
    v.Assign(QStringLiteral("42"));  // unchanged text, written all the same
    EXPECT_EQ(stored(QStringLiteral("REQID")), QStringLiteral("42"));
}

TEST_F(RegistryStringTest, PathsAreSplitIntoKeyAndValueName)
{
    struct Case {
        QString path, subKey, name;
    };
    const Case cases[] = {
        {QStringLiteral("Software\\Ostrevin\\Lumarq\\CUSTID"), kKey, QStringLiteral("CUSTID")},
        {QStringLiteral("\\\\Software\\Ostrevin\\Lumarq\\CUSTID"), kKey, QStringLiteral("CUSTID")},
        {QStringLiteral("Software\\Ostrevin\\Lumarq\\\\CUSTID"), kKey, QStringLiteral("CUSTID")},
        {QStringLiteral("Software\\Ostrevin\\Lumarq\\"), kKey, QString()},
        {QStringLiteral("CUSTID"), QString(), QStringLiteral("CUSTID")},
    };
    for (const Case& c : cases) {
        CRegistryString v(c.path, QString());
        EXPECT_EQ(v.subKey(), c.subKey) << c.path.toStdString();
        EXPECT_EQ(v.valueName(), c.name) << c.path.toStdString();
    }
}

TEST_F(RegistryStringTest, StoredNulEndsTheText)
{
    store(QStringLiteral("CUSTID"), QStringLiteral("12") + QChar(u'\0') + QStringLiteral("34"));
    CRegistryString v(kKey + QStringLiteral("\\CUSTID"), QString());
    EXPECT_EQ(v.Get(), QStringLiteral("12"));
}

// A store that cannot be written changes nothing and reports nothing; the cache keeps the text.
TEST_F(RegistryStringTest, FailedWriteKeepsTheCacheAsDescribed)
{
    // The configuration folder's "Ostrevin" is a regular file: the store cannot be created.
    QFile blocker(sandbox.path() + QStringLiteral("/Ostrevin"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    CRegistryString notLoaded(kKey + QStringLiteral("\\CUSTID"), QStringLiteral("dflt"));
    notLoaded.Assign(QStringLiteral("new"));
    EXPECT_EQ(notLoaded.Get(), QStringLiteral("dflt"));  // not loaded: reads again, gets the default
    notLoaded.Assign(QStringLiteral("new"));              // same text: no retry
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

TEST_F(RegistryStringTest, FailedWriteOnALoadedValueHandsOutTheNewText)
{
    store(QStringLiteral("CUSTID"), QStringLiteral("old"));
    CRegistryString v(kKey + QStringLiteral("\\CUSTID"), QString());
    ASSERT_TRUE(v.loaded());
    // Make the file unwritable by putting a folder in its place.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkpath(file()));
    v.Assign(QStringLiteral("new"));
    EXPECT_EQ(v.Get(), QStringLiteral("new"));
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// A write that fails leaves nothing behind that could hide other values or land later.
TEST_F(RegistryStringTest, FailedWriteHidesNothingAndNeverLandsLater)
{
    store(QStringLiteral("CUSTID"), QStringLiteral("old"));
    store(QStringLiteral("SSHLogin"), QStringLiteral("alice"));
    // The store is replaced through "Lumarq.conf.new"; a folder there makes the write fail.
    ASSERT_TRUE(QDir().mkpath(file() + QStringLiteral(".new")));

    CRegistryString id(kKey + QStringLiteral("\\REQID"), QString());
    id.Assign(QStringLiteral("7"));
    EXPECT_EQ(CRegistryString(kKey + QStringLiteral("\\SSHLogin"), QString()).Get(), QStringLiteral("alice"));
    EXPECT_EQ(CRegistryString(kKey + QStringLiteral("\\CUSTID"), QString()).Get(), QStringLiteral("old"));

    ASSERT_TRUE(QDir(file() + QStringLiteral(".new")).removeRecursively());
    EXPECT_EQ(CRegistryString(kKey + QStringLiteral("\\CUSTID"), QString()).Get(), QStringLiteral("old"));
    EXPECT_EQ(stored(QStringLiteral("REQID")), QStringLiteral("<missing>"));
    // And the next write of another value goes through, the others kept.
    CRegistryString(kKey + QStringLiteral("\\CUSTID"), QString()).Assign(QStringLiteral("new"));
    EXPECT_EQ(stored(QStringLiteral("CUSTID")), QStringLiteral("new"));
    EXPECT_EQ(stored(QStringLiteral("SSHLogin")), QStringLiteral("alice"));
    EXPECT_EQ(stored(QStringLiteral("REQID")), QStringLiteral("<missing>"));
}

}  // namespace
