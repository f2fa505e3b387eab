// duv-seedhistory --data-dir DIR --member ID --peer ID --count N
//
// Stores N read and delivered messages between the member and the peer in the member's
// message store under DIR, as the app keeps it: one every seven minutes up to now, the
// two taking turns, the oldest "你好，我们认识一下吧".
#include "messaging/QXMessageStore.h"
#include "platform/store/AppPaths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <iterator>

namespace {

// Seven minutes between messages; with --count 3 the stamps are now minus 14 minutes, now minus 7
// minutes, and now.
constexpr qint64 kStepMs = 7 * 60 * 1000;

const char16_t* const kPhrases[] = { u"周末有空一起去爬山吗？", u"好啊，几点出发？",
    u"早上八点，地铁站见", u"要带点什么吗", u"带水和一点吃的就行", u"天气预报说是晴天",
    u"太好了，那就这么定了", u"刚看到你发的照片，真漂亮", u"谢谢！下次一起去拍", u"晚上吃什么？",
    u"楼下新开了一家面馆", u"听起来不错，我请客" };

QString contentOf(int i)
{
    // i counts from 1, so message 1 is always the greeting. The others cycle through the 12
    // phrases by i modulo 12, so i=13 picks kPhrases[1] and i=12 picks kPhrases[0].
    if (i == 1)
        return QStringLiteral("你好，我们认识一下吧");
    return QString::fromUtf16(kPhrases[i % std::size(kPhrases)]);
}

int fail(const QString& message)
{
    std::fprintf(stderr, "duv-seedhistory: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a conversation into a member's message store."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("The app's data folder."), QStringLiteral("DIR"));
    const QCommandLineOption member(
        QStringLiteral("member"), QStringLiteral("The store's member."), QStringLiteral("ID"));
    const QCommandLineOption peer(
        QStringLiteral("peer"), QStringLiteral("The other member."), QStringLiteral("ID"));
    const QCommandLineOption count(
        QStringLiteral("count"), QStringLiteral("How many messages."), QStringLiteral("N"));
    parser.addOptions({ dataDir, member, peer, count });
    parser.process(app);

    bool memberOk = false;
    bool peerOk = false;
    bool countOk = false;
    const qint64 memberId = parser.value(member).toLongLong(&memberOk);
    const qint64 peerId = parser.value(peer).toLongLong(&peerOk);
    const int total = parser.value(count).toInt(&countOk);
    // Ids must be positive and the count non-negative; a count of 0 still opens the store and
    // commits an empty transaction.
    if (!parser.isSet(dataDir) || !memberOk || memberId <= 0 || !peerOk || peerId <= 0 || !countOk
        || total < 0)
        return fail(QStringLiteral("--data-dir DIR --member ID --peer ID --count N"));

    // Set before open so the store's path lands under DIR.
    AppPaths::setDataDirectory(parser.value(dataDir));
    QXMessageStore store;
    const QXMessageStore::OpenResult opened = store.open(memberId);
    if (!opened.ok())
        return fail(QStringLiteral("cannot open %1: %2").arg(store.path(), opened.error));
    // All inserts share one transaction, so a failure part way is rolled back and leaves no
    // partial history.
    if (!store.beginTransaction())
        return fail(store.lastError());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 1; i <= total; ++i) {
        QXMessageEntity message;
        message.setMessageId(QStringLiteral("seed-%1").arg(i));
        message.setUserId(peerId);
        message.setContent(contentOf(i));
        // Message i lies total - i steps before now, so the last one is stamped now. The product
        // is computed in qint64 because kStepMs is qint64.
        message.setCreateDate(QDateTime::fromMSecsSinceEpoch(now - (total - i) * kStepMs, Qt::UTC));
        // Odd messages are the member's, even ones the peer's. userId names the peer on every
        // message as the conversation's other side.
        message.setIsOutbound(i % 2 == 1);
        message.setHasBeenRead(true);
        message.setHasBeenDelivered(true);
        if (store.insert(message) != QXMessageStore::InsertResult::Stored) {
            store.rollbackTransaction();
            return fail(
                QStringLiteral("cannot store message %1: %2").arg(i).arg(store.lastError()));
        }
    }
    if (!store.commitTransaction())
        return fail(store.lastError());
    return 0;
}
