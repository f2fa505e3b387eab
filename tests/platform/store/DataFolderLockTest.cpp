#include "platform/store/DataFolderLock.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataFolderLockTest, OneHolderAtATimeAndADeadOnesLockIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("data"));
    {
        DataFolderLock first(folder);
        ASSERT_TRUE(first.tryLock()) << "the folder is made when missing";
        EXPECT_TRUE(first.tryLock()) << "held already";
        DataFolderLock second(folder);
        EXPECT_FALSE(second.tryLock());
        EXPECT_FALSE(second.isLocked());
    }
    DataFolderLock afterwards(folder);
    EXPECT_TRUE(afterwards.tryLock()) << "free once the first has gone";
}

TEST(DataFolderLockTest, ALockLeftByAnInstanceThatDiedIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The pid of a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());

    QFile left(dir.filePath(QStringLiteral("duv.lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(pid) + "\nduv\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    left.close();
    DataFolderLock lock(dir.path());
    EXPECT_TRUE(lock.tryLock());
}
