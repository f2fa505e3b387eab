// xmpp-bench: messages per second and round-trip times of our chat client against a
// private Prosody on loopback, next to the same figures for xmpp.js on that server.
//   xmpp-bench [--count N] [--no-peer]
// Each side runs: N messages pipelined one way; N pipelined with a receipt for each;
// N strictly in turn (send, wait for the receipt, send the next).
#include "platform/xmpp/XmppStream.h"
#include "support/ProsodyServer.h"
#include "support/XmppPeerProcess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Each phase gets two minutes; login and shutdown pass their own shorter limits.
constexpr int kWaitMs = 120000;

// Accounts are registered and logged in with the hex MD5 of the account password, so both sides
// must derive it the same way.
QString chatPassword(const char* accountPassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(accountPassword, QCryptographicHash::Md5).toHex());
}

// Runs the event loop in slices of at most 5 ms until condition holds. The condition is checked
// before the deadline, so one that is already true returns at once.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void report(const char* who, const QString& name, int count, double ms, const QString& extra = {})
{
    if (count == 0) // a one-off step: only its time means something
        std::printf("%-8s %-32s %21.1f ms\n", who, qPrintable(name), ms);
    else
        std::printf("%-8s %-32s %6d msgs %9.1f ms %9.0f msg/s %s\n", who, qPrintable(name), count,
            ms, count / (ms / 1000.0), qPrintable(extra));
    std::fflush(stdout);
}

std::unique_ptr<XmppStream> login(
    const ProsodyServer& server, const QString& user, const QString& password)
{
    // Only configures the stream; the caller must connectToServer and then wait for isReady.
    auto stream = std::make_unique<XmppStream>();
    XmppStreamSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    settings.jid = Jid::fromParts(user, server.domain(), QStringLiteral("iPhoneClient"));
    settings.password = password;
    settings.caFile = server.caFile();
    stream->setSettings(settings);
    return stream;
}

XmppMessage chat(const XmppStream& to, const QString& id)
{
    XmppMessage message;
    message.type = QStringLiteral("chat");
    // Uses the bound jid, so the target stream must already be ready.
    message.to = to.boundJid().toString();
    message.id = id;
    message.body = QStringLiteral("bench message ") + id;
    message.chatState = XmppChatState::Active;
    // Every message asks for a receipt; the receiving side answers only while answerReceipts is
    // set.
    message.receiptRequested = true;
    return message;
}

bool benchOurs(const ProsodyServer& server, int count)
{
    auto a = login(server, QStringLiteral("1001"), chatPassword("secret1"));
    auto b = login(server, QStringLiteral("1002"), chatPassword("secret2"));
    QElapsedTimer clock;
    clock.start();
    if (!a->connectToServer() || !b->connectToServer()
        || !waitUntil([&] { return a->isReady() && b->isReady(); }, 20000)) {
        std::fprintf(stderr, "our clients did not log in\n");
        return false;
    }
    report("ours", QStringLiteral("login (two clients)"), 0, double(clock.elapsed()));

    // Each counter below is waited on in one phase only and is still zero when that phase starts.
    // The prefix filter keeps late arrivals from an earlier phase from counting.
    int received = 0;
    QString prefix;
    bool answerReceipts = false;
    // The handlers capture these locals by reference and use the streams as context, so they stop
    // with the streams before the locals go out of scope.
    QObject::connect(b.get(), &XmppStream::messageReceived, b.get(), [&](const XmppMessage& m) {
        if (m.id.startsWith(prefix))
            ++received;
        if (answerReceipts && m.receiptRequested) {
            XmppMessage receipt;
            receipt.to = m.from;
            receipt.isReceipt = true;
            receipt.receiptFor = m.id;
            (void)b->sendMessage(receipt);
        }
    });
    int receipts = 0;
    QString awaited;
    bool awaitedArrived = false;
    QObject::connect(a.get(), &XmppStream::messageReceived, a.get(), [&](const XmppMessage& m) {
        if (m.isReceipt && m.receiptFor.startsWith(prefix))
            ++receipts;
        if (m.isReceipt && m.receiptFor == awaited)
            awaitedArrived = true;
    });

    prefix = QStringLiteral("oneway-");
    clock.restart();
    for (int i = 0; i < count; ++i)
        (void)a->sendMessage(chat(*b, prefix + QString::number(i)));
    // The one-way phase ends when b has seen every message, with receipts still switched off.
    if (!waitUntil([&] { return received == count; }))
        return false;
    report("ours", QStringLiteral("one way, pipelined"), count, double(clock.nsecsElapsed()) / 1e6);

    prefix = QStringLiteral("rcpt-");
    // Receipts are switched on only now, so the first phase measured delivery alone.
    answerReceipts = true;
    clock.restart();
    for (int i = 0; i < count; ++i)
        (void)a->sendMessage(chat(*b, prefix + QString::number(i)));
    if (!waitUntil([&] { return receipts == count; }))
        return false;
    report("ours", QStringLiteral("pipelined, receipt for each"), count,
        double(clock.nsecsElapsed()) / 1e6);

    prefix = QStringLiteral("rt-");
    std::vector<double> times;
    clock.restart();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer one;
        one.start();
        // Each round trip waits for its own receipt before the next send, so times holds one
        // latency per message.
        awaited = prefix + QString::number(i);
        awaitedArrived = false;
        (void)a->sendMessage(chat(*b, awaited));
        if (!waitUntil([&] { return awaitedArrived; }))
            return false;
        times.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    const double total = double(clock.nsecsElapsed()) / 1e6;
    // Sorted so percentiles are read by index: with 1000 messages p50 is times[500] and p99 is
    // times[990]; with 1 message both are times[0].
    std::sort(times.begin(), times.end());
    report("ours", QStringLiteral("sequential round trips"), count, total,
        QStringLiteral("p50 %1 ms, p99 %2 ms")
            .arg(times[times.size() / 2], 0, 'f', 2)
            .arg(times[times.size() * 99 / 100], 0, 'f', 2));
    a->disconnectFromServer();
    b->disconnectFromServer();
    // Succeeds only once both streams report not ready.
    return waitUntil([&] { return !a->isReady() && !b->isReady(); }, 5000);
}

bool benchPeer(const ProsodyServer& server, int count)
{
    QString error;
    const QString workDir = QStringLiteral(DUV_XMPP_PEER_WORK_DIR);
    if (!XmppPeerProcess::prepare(QStringLiteral(DUV_XMPP_PEER_SOURCE_DIR), workDir, &error)) {
        std::fprintf(stderr, "xmpp.js not available: %s\n", qPrintable(error));
        return false;
    }
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // node must trust the private server's CA to open TLS to it.
    environment.insert(QStringLiteral("NODE_EXTRA_CA_CERTS"), server.caFile());
    node.setProcessEnvironment(environment);
    node.setWorkingDirectory(workDir);
    node.start(QStringLiteral("node"),
        { workDir + QStringLiteral("/bench.mjs"), QStringLiteral("--service"),
            QStringLiteral("xmpp://127.0.0.1:%1").arg(server.port()), QStringLiteral("--domain"),
            server.domain(), QStringLiteral("--count"), QString::number(count),
            QStringLiteral("--a"), QStringLiteral("1003:") + chatPassword("secret3"),
            QStringLiteral("--b"), QStringLiteral("1004:") + chatPassword("secret4") });
    // A timed-out run is still going, hence the kill before reporting.
    if (!node.waitForFinished(kWaitMs) || node.exitCode() != 0) {
        node.kill();
        std::fprintf(stderr, "xmpp.js bench failed: %s\n", node.readAllStandardError().constData());
        return false;
    }
    // Each output line is read as one JSON object with name, ms and, for round trips, p50 and p99;
    // lines that are not objects are skipped.
    for (const QByteArray& line : node.readAllStandardOutput().split('\n')) {
        const QJsonObject result = QJsonDocument::fromJson(line).object();
        if (result.isEmpty())
            continue;
        QString extra;
        if (result.contains(u"p50"))
            extra = QStringLiteral("p50 %1 ms, p99 %2 ms")
                        .arg(result.value(u"p50").toDouble(), 0, 'f', 2)
                        .arg(result.value(u"p99").toDouble(), 0, 'f', 2);
        const QString name = result.value(u"name").toString();
        // Names starting with login are reported as one-off steps, as ours are.
        report("xmpp.js", name, name.startsWith(u"login") ? 0 : count,
            result.value(u"ms").toDouble(), extra);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int count = 1000;
    const qsizetype countAt = arguments.indexOf(QStringLiteral("--count"));
    // countAt > 0 skips the program name; a non-numeric or non-positive value becomes 1.
    if (countAt > 0 && countAt + 1 < arguments.size())
        count = std::max(1, arguments[countAt + 1].toInt());
    const bool withPeer = !arguments.contains(QStringLiteral("--no-peer"));

    ProsodyServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    // Users 1001 and 1002 serve our clients and 1003 and 1004 serve xmpp.js, so the two runs never
    // share accounts.
    const char* passwords[] = { "secret1", "secret2", "secret3", "secret4" };
    for (int i = 0; i < 4; ++i) {
        if (!server.registerUser(QString::number(1001 + i), chatPassword(passwords[i]))) {
            std::fprintf(stderr, "cannot register users\n");
            return 2;
        }
    }
    bool ok = benchOurs(server, count);
    if (withPeer)
        ok = benchPeer(server, count) && ok;
    return ok ? 0 : 1;
}
