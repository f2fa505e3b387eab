/*
 * Exercises AppPaths and UserDefaults through StoreTestFixture, which points every store at a
 * fresh temporary folder. AppPaths decides the data directory and the Documents and Caches folders
 * under it, creating them owner-only; UserDefaults keeps a key/value map in memory, queues changes
 * and writes them as a JSON object to defaults.json in that directory. reopen() drops the
 * in-memory state as a restart would, so values read afterwards come from the file, and fileObject
 * calls synchronize first so the file reflects every queued change. The tests cover typed round
 * trips, lenient typed reads, deletions, damaged or unwritable files and file permissions.
 */
#include "StoreTestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

namespace {

class AppPathsTest : public StoreTestFixture
{
};
class UserDefaultsTest : public StoreTestFixture
{
};

// What the defaults file holds once the queued changes are written.
QJsonObject fileObject(const QString& path)
{
    // Changes are queued, so without synchronize the file could still miss the latest ones.
    UserDefaults::standard().synchronize();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST_F(AppPathsTest, OverrideMovesEveryFolderAndCreatesThemPrivate)
{
    // The nested path does not exist yet; setDataDirectory must create it and both subfolders.
    const QString nested = m_dir.path() + QStringLiteral("/nested/data");
    AppPaths::setDataDirectory(nested);

    EXPECT_EQ(AppPaths::dataDirectory(), nested);
    EXPECT_EQ(AppPaths::documentsPath(), nested + QStringLiteral("/Documents"));
    EXPECT_EQ(AppPaths::cachesPath(), nested + QStringLiteral("/Caches"));
    for (const QString& path : { nested, AppPaths::documentsPath(), AppPaths::cachesPath() }) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.isDir()) << path.toStdString();
        // Masks the group-read, other-read and other-write bits, which must all be clear on each
        // folder.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0)
            << path.toStdString();
    }
}

TEST_F(AppPathsTest, RelativeOverrideBecomesAbsoluteAndEmptyGoesBackToDefault)
{
    AppPaths::setDataDirectory(QStringLiteral("relative-dir-for-test"));
    EXPECT_TRUE(QDir::isAbsolutePath(AppPaths::dataDirectory()));
    // The relative override created a real folder outside the temporary directory, so the test
    // removes it.
    QDir(AppPaths::dataDirectory()).removeRecursively();

    AppPaths::setDataDirectory(QString());
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Where the platform gives no app data location, only the reset call itself is exercised.
    if (!expected.isEmpty()) {
        EXPECT_EQ(AppPaths::dataDirectory(), expected);
    }
}

TEST_F(UserDefaultsTest, DefaultsFileLivesInTheDataDirectory)
{
    EXPECT_EQ(UserDefaults::standard().filePath(), m_dir.path() + QStringLiteral("/defaults.json"));
}

TEST_F(UserDefaultsTest, TypedValuesSurviveARestart)
{
    // Milliseconds are included, so the round trip must keep sub-second precision.
    const QDateTime date = QDateTime(QDate(2012, 5, 1), QTime(8, 30, 15, 250), Qt::UTC);
    const QDateTime otherDate = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    auto& defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("text"), QStringLiteral("你好 duv"));
    // 4294967298 is 2^32 + 2, beyond a 32-bit int, so it must come back as a 64-bit value.
    defaults.setValue(QStringLiteral("integer"), qint64(4294967298));
    defaults.setValue(QStringLiteral("negative"), -7);
    defaults.setValue(QStringLiteral("double"), 1.25);
    defaults.setValue(QStringLiteral("flag"), true);
    defaults.setValue(
        QStringLiteral("list"), QStringList { QStringLiteral("12"), QStringLiteral("34") });
    defaults.setValue(QStringLiteral("date"), date);
    defaults.setValue(QStringLiteral("map"),
        QVariantMap { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), QStringLiteral("x") } });
    defaults.setDateMap(QStringLiteral("dates"),
        { { QStringLiteral("7"), date }, { QStringLiteral("9"), otherDate } });

    reopen();
    auto& again = UserDefaults::standard();
    EXPECT_EQ(again.stringValue(QStringLiteral("text")), QStringLiteral("你好 duv"));
    EXPECT_EQ(again.integerValue(QStringLiteral("integer")), qint64(4294967298));
    EXPECT_EQ(again.integerValue(QStringLiteral("negative")), -7);
    EXPECT_DOUBLE_EQ(again.doubleValue(QStringLiteral("double")), 1.25);
    EXPECT_TRUE(again.boolValue(QStringLiteral("flag")));
    EXPECT_EQ(again.stringList(QStringLiteral("list")),
        (QStringList { QStringLiteral("12"), QStringLiteral("34") }));
    EXPECT_EQ(again.dateValue(QStringLiteral("date")), date);
    EXPECT_EQ(again.mapValue(QStringLiteral("map")).value(QStringLiteral("b")).toString(),
        QStringLiteral("x"));
    const auto dates = again.dateMapValue(QStringLiteral("dates"));
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.value(QStringLiteral("7")), date);
    EXPECT_EQ(dates.value(QStringLiteral("9")), otherDate);
}

TEST_F(UserDefaultsTest, DatesAreStoredAsIsoTextInUtc)
{
    // 16:30 at UTC+8 is 08:30 UTC, so the stored text must be converted, carry three millisecond
    // digits and end in Z.
    const QDateTime local = QDateTime(QDate(2012, 5, 1), QTime(16, 30), QTimeZone(8 * 3600));
    UserDefaults::standard().setValue(QStringLiteral("date"), local);
    UserDefaults::standard().setDateMap(
        QStringLiteral("dates"), { { QStringLiteral("5"), local } });

    const QJsonObject stored = fileObject(UserDefaults::standard().filePath());
    EXPECT_EQ(stored.value(QStringLiteral("date")).toString(),
        QStringLiteral("2012-05-01T08:30:00.000Z"));
    EXPECT_EQ(
        stored.value(QStringLiteral("dates")).toObject().value(QStringLiteral("5")).toString(),
        QStringLiteral("2012-05-01T08:30:00.000Z"));
}

TEST_F(UserDefaultsTest, TypedReadsTolerateOtherShapes)
{
    // The file is written by hand before the first standard() call, so each value below comes from
    // disk in a shape setValue would not produce.
    writeBytes(m_dir.path() + QStringLiteral("/defaults.json"), R"({
        "numberText": "42", "badNumber": "4x2", "float": 3.9, "flagText": "yes", "flagNumber": 0,
        "object": {"k": 1}, "array": [1, "two", null, {"x": 1}], "seconds": 1335861000,
        "badDate": "not a date", "dateMap": {"1": "2012-05-01T08:30:00Z", "2": "junk", "3": 1335861000}
    })");
    const auto& d = UserDefaults::standard();

    EXPECT_EQ(d.integerValue(QStringLiteral("numberText")), 42);
    EXPECT_EQ(d.integerValue(QStringLiteral("badNumber"), -1), -1);
    // 3.9 reads as 3: the fraction is dropped, not rounded.
    EXPECT_EQ(d.integerValue(QStringLiteral("float")), 3);
    EXPECT_EQ(d.integerValue(QStringLiteral("object"), 5), 5);
    EXPECT_EQ(d.integerValue(QStringLiteral("missing"), 2), 2);
    EXPECT_EQ(d.stringValue(QStringLiteral("float")), QStringLiteral("3.9"));
    // An integral number reads back as text with no decimal part.
    EXPECT_EQ(d.stringValue(QStringLiteral("seconds")), QStringLiteral("1335861000"));
    EXPECT_TRUE(d.stringValue(QStringLiteral("object")).isEmpty());
    EXPECT_TRUE(d.boolValue(QStringLiteral("flagText")));
    // A stored 0 reads false even with a default of true; the default applies only when the value
    // has no boolean reading, as with the object below.
    EXPECT_FALSE(d.boolValue(QStringLiteral("flagNumber"), true));
    EXPECT_TRUE(d.boolValue(QStringLiteral("object"), true));
    // Only scalar elements survive as text; the null and the nested object are dropped.
    EXPECT_EQ(d.stringList(QStringLiteral("array")),
        (QStringList { QStringLiteral("1"), QStringLiteral("two") }));
    // A single scalar becomes a one-element list.
    EXPECT_EQ(d.stringList(QStringLiteral("numberText")), QStringList { QStringLiteral("42") });
    EXPECT_TRUE(d.stringList(QStringLiteral("object")).isEmpty());
    EXPECT_TRUE(d.mapValue(QStringLiteral("array")).isEmpty());
    // A number is taken as seconds since the epoch in UTC, so 1335861000 is the same instant as
    // the ISO text under key 1 of dateMap.
    EXPECT_EQ(d.dateValue(QStringLiteral("seconds")),
        QDateTime(QDate(2012, 5, 1), QTime(8, 30), Qt::UTC));
    EXPECT_FALSE(d.dateValue(QStringLiteral("badDate")).isValid());
    EXPECT_FALSE(d.dateValue(QStringLiteral("missing")).isValid());

    const auto dates = d.dateMapValue(QStringLiteral("dateMap"));
    // Entry 2 cannot be read as a date and is left out, so 2 of the 3 entries remain.
    EXPECT_EQ(dates.size(), 2);
    EXPECT_EQ(dates.value(QStringLiteral("1")), dates.value(QStringLiteral("3")));
    EXPECT_FALSE(dates.contains(QStringLiteral("2")));
}

TEST_F(UserDefaultsTest, NullValueAndRemoveDeleteKeysOnDisk)
{
    auto& defaults = UserDefaults::standard();
    defaults.setValues(
        { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), 2 }, { QStringLiteral("c"), 3 } });
    // An invalid QVariant deletes the key instead of storing a null.
    defaults.setValue(QStringLiteral("a"), QVariant());
    // Removing a key that was never set is ignored.
    defaults.remove(QStringList { QStringLiteral("b"), QStringLiteral("unknown") });

    const QJsonObject stored = fileObject(defaults.filePath());
    EXPECT_EQ(stored.keys(), QStringList { QStringLiteral("c") });
    EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
    EXPECT_FALSE(defaults.value(QStringLiteral("a")).isValid());

    defaults.setValues(
        { { QStringLiteral("c"), QVariant() }, { QStringLiteral("d"), QStringLiteral("x") } });
    // One setValues call applies both a deletion and an addition, leaving only d.
    EXPECT_EQ(fileObject(defaults.filePath()).keys(), QStringList { QStringLiteral("d") });
}

TEST_F(UserDefaultsTest, EveryChangeReachesTheDisk)
{
    UserDefaults::standard().setValue(QStringLiteral("trafficControlLevel"), 3);
    EXPECT_EQ(fileObject(UserDefaults::standard().filePath())
                  .value(QStringLiteral("trafficControlLevel"))
                  .toInt(),
        3);
}

TEST_F(UserDefaultsTest, AbandonedWriteLeavesThePreviousFileWhole)
{
    UserDefaults::standard().setValue(QStringLiteral("kept"), QStringLiteral("yes"));
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const QString path = UserDefaults::standard().filePath();
    const QByteArray before = readBytes(path);
    {
        // A writer that dies half way: nothing is committed.
        QSaveFile torn(path);
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
        // The save file is destroyed without commit, so the partial text never replaces
        // defaults.json.
        torn.write("{\"kept\": \"n");
    }
    EXPECT_EQ(readBytes(path), before);
    reopen();
    EXPECT_EQ(UserDefaults::standard().stringValue(QStringLiteral("kept")), QStringLiteral("yes"));
    // An intact file is not copied aside.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".corrupt")));
}

TEST_F(UserDefaultsTest, UnreadableFileIsKeptAsideAndDefaultsStartEmpty)
{
    // Each case is file content that cannot be read as a JSON object.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "torn object", "{\"type\": 1, \"accessId\": \"ab" },
        { "not an object", "[1, 2, 3]" },
        { "binary noise", QByteArray("\x00\xff\x10garbage", 10) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a dropped in-memory state and no leftover copy, so the checks see
        // only this case's file.
        reopen();
        const QString path = m_dir.path() + QStringLiteral("/defaults.json");
        QFile::remove(path + QStringLiteral(".corrupt"));
        writeBytes(path, c.bytes);

        auto& defaults = UserDefaults::standard();
        EXPECT_TRUE(defaults.keys().isEmpty());
        EXPECT_EQ(defaults.integerValue(QStringLiteral("type"), -1), -1);
        // The damaged bytes are kept aside verbatim in defaults.json.corrupt.
        EXPECT_EQ(readBytes(path + QStringLiteral(".corrupt")), c.bytes);

        defaults.setValue(QStringLiteral("type"), 0);
        reopen();
        // After the reset the file holds a valid object with only the new key.
        EXPECT_EQ(UserDefaults::standard().keys(), QStringList { QStringLiteral("type") });
    }
}

TEST_F(UserDefaultsTest, EmptyFileLeftByAnUnfinishedFirstSaveReadsAsEmpty)
{
    const QString path = m_dir.path() + QStringLiteral("/defaults.json");
    writeBytes(path, "");
    reopen();
    EXPECT_TRUE(UserDefaults::standard().keys().isEmpty());
    // An empty file reads as no keys and is not treated as damage, so no copy is made.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".corrupt")));
}

TEST_F(UserDefaultsTest, BurstOfChangesEndsWithTheLastOnDisk)
{
    auto& defaults = UserDefaults::standard();
    for (int i = 0; i <= 200; ++i)
        defaults.setValue(QStringLiteral("n"), i);
    defaults.setValue(QStringLiteral("gone"), 1);
    // A key set and removed within the same burst leaves no trace in the file.
    defaults.remove(QStringLiteral("gone"));
    ASSERT_TRUE(defaults.synchronize());
    // simplified() collapses whitespace, so the check does not depend on the file's indentation.
    EXPECT_EQ(readBytes(defaults.filePath()).simplified(), QByteArray("{ \"n\": 200 }"));
    // The instance's end writes what is still queued.
    defaults.setValue(QStringLiteral("n"), 201);
    // No synchronize here: the reset itself must write the queued 201.
    reopen();
    EXPECT_EQ(UserDefaults::standard().integerValue(QStringLiteral("n")), 201);
}

TEST_F(UserDefaultsTest, MissingFileIsEmptyAndIsNotCreatedByReading)
{
    const auto& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.keys().isEmpty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("x")));
    // Reading alone never creates the file.
    EXPECT_FALSE(QFile::exists(defaults.filePath()));
}

TEST_F(UserDefaultsTest, ResetReadsFromTheNewDataDirectory)
{
    UserDefaults::standard().setValue(QStringLiteral("here"), 1);
    QTemporaryDir other;
    AppPaths::setDataDirectory(other.path());
    // The reset makes standard() load from the new data directory, where 'here' was never written.
    UserDefaults::resetForTests();
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("here")));
    EXPECT_TRUE(UserDefaults::standard().filePath().startsWith(other.path()));
}

TEST_F(AppPathsTest, DataFolderTheMemberMadeIsMadeOwnerOnly)
{
    const QString made = m_dir.path() + QStringLiteral("/made-by-hand");
    ASSERT_TRUE(QDir().mkpath(made));
    ASSERT_TRUE(QFile::setPermissions(made,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    AppPaths::setDataDirectory(made);
    EXPECT_EQ(AppPaths::dataDirectory(), made);
    // setDataDirectory clears the group and other read and execute bits of a folder that already
    // existed.
    EXPECT_EQ(QFileInfo(made).permissions()
            & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
        0);
}

TEST_F(UserDefaultsTest, DefaultsFileAndItsDamagedCopyAreOwnerOnly)
{
    // Read and write bits for group and others; none may be set on either file.
    constexpr QFile::Permissions kOthers
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const QString path = m_dir.path() + QStringLiteral("/defaults.json");
    // A damaged file of an older version, readable by all, holding a password.
    writeBytes(path, "{\"Password\": \"pa55\", \"Username\": \"a@b.c\"");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    reopen();
    EXPECT_TRUE(UserDefaults::standard().keys().isEmpty());
    const QString copy = path + QStringLiteral(".corrupt");
    EXPECT_TRUE(readBytes(copy).contains("pa55"));
    // The copy keeps the damaged content but not its other-readable permission.
    EXPECT_EQ(QFileInfo(copy).permissions() & kOthers, 0);

    UserDefaults::standard().setValue(QStringLiteral("email"), QStringLiteral("a@b.c"));
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    // A fresh save writes the file owner-only.
    EXPECT_EQ(QFileInfo(path).permissions() & kOthers, 0);
    // A defaults file an older version left open is narrowed when read.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    reopen();
    EXPECT_EQ(UserDefaults::standard().stringValue(QStringLiteral("email")), "a@b.c");
    EXPECT_EQ(QFileInfo(path).permissions() & kOthers, 0);
}

TEST_F(UserDefaultsTest, UnwritableFileIsSaidOnceAndValuesLiveOnInMemory)
{
    int told = 0;
    // The handler counts reported failures; it captures a local by reference, so it is cleared at
    // the end of the test.
    UserDefaults::setWriteFailureHandler([&told] { ++told; });
    // The file's place is taken, as on a read-only folder.
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/defaults.json")));
    reopen();
    auto& defaults = UserDefaults::standard();
    for (int i = 0; i < 7; ++i) {
        defaults.setValue(QStringLiteral("k%1").arg(i), i);
        // Told from the event loop, or by synchronize().
        if (i % 2) {
            // Odd i: the queued write runs and fails from the event loop.
            QCoreApplication::processEvents();
        } else {
            // Even i: synchronize reports the failure by returning false.
            EXPECT_FALSE(defaults.synchronize());
        }
    }
    // Seven failed writes, by either route, call the handler only once.
    EXPECT_EQ(told, 1);
    // The value stays readable from memory although it never reached the disk.
    EXPECT_EQ(defaults.integerValue(QStringLiteral("k6")), 6);
    UserDefaults::setWriteFailureHandler({});
}

TEST_F(UserDefaultsTest, IntegersBeyondTwoToThe53AreKeptExactly)
{
    constexpr qint64 kBig = 9007199254740993; // 2^53 + 1
    UserDefaults::standard().setValue(QStringLiteral("id"), kBig);
    // List elements go through the same path, so kBig inside a list must survive too.
    UserDefaults::standard().setValue(QStringLiteral("ids"), QVariantList { kBig, 7 });
    reopen();
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.integerValue(QStringLiteral("id")), kBig);
    // The text form shows the integer was not rounded through a double on read.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("id")), "9007199254740993");
    EXPECT_EQ(
        defaults.stringList(QStringLiteral("ids")), (QStringList { "9007199254740993", "7" }));
    // Seconds far beyond any date are no date.
    writeBytes(defaults.filePath(), "{\"when\": 1e300, \"ok\": 1367397000}");
    reopen();
    // 1e300 seconds is far beyond any date and reads as invalid.
    EXPECT_FALSE(UserDefaults::standard().dateValue(QStringLiteral("when")).isValid());
    EXPECT_EQ(
        UserDefaults::standard().dateValue(QStringLiteral("ok")).toSecsSinceEpoch(), 1367397000);
}
