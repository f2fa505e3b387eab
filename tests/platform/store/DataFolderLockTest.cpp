#include "platform/store/DataFolderLock.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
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
        // Earlier versions held the folder with Qt's lock file, and respect this one.
        QLockFile earlier(first.path());
        earlier.setStaleLockTime(0);
        EXPECT_FALSE(earlier.tryLock(0));
    }
    DataFolderLock afterwards(folder);
    EXPECT_TRUE(afterwards.tryLock()) << "free once the first has gone";
}

TEST(DataFolderLockTest, AnotherProcessHoldsTheLockUntilItDies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file left by an older start, with what that start wrote in it.
    QFile left(dir.filePath(QStringLiteral("duv.lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("4242\nduv\nhost\n");
    left.close();

    // Another process takes the file's lock and says so before it waits.
    QProcess holder;
    holder.start(QStringLiteral("flock"),
        { QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), left.fileName(),
            QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("echo held; exec sleep 60") });
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAll().trimmed(), "held");
    DataFolderLock lock(dir.path());
    EXPECT_FALSE(lock.tryLock()) << "held by a live process";

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_TRUE(lock.tryLock()) << "the kernel let go of it with the process";
}
