// Request latency of the demo server under concurrent clients.
//
//   duv-demobench [--server PATH] [--clients 100] [--rounds N] [--data-dir DIR]
//
// Starts duv-demoserver on a free loopback port with a fresh data folder (unless
// --data-dir names a seeded one), then runs two scenarios, each with every client
// sending its requests one after the other, all clients at once, each client on its
// own connection:
//   sign-in   POST sessions.cn.json as a demo member (password hashing included)
//   list      GET users.cn.json with 20 ids, the fields the app's user cache asks for
// and prints p50 / p99 / max latency and the throughput of each.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Pairs a printed name with a function that starts one request on the given manager; run() deletes
// each reply once it finishes.
struct Scenario
{
    const char* name;
    std::function<QNetworkReply*(QNetworkAccessManager&)> send;
};

// One latency for each finished request, failed ones included, plus the wall time of the whole
// scenario.
struct Result
{
    std::vector<double> latenciesMs;
    int failures = 0;
    double wallMs = 0;
};

// Values are taken by copy, so sorting here leaves the caller's vector in its order; an empty
// vector gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank with rounding, clamped to the last index: with 1000 values, p = 0.99 gives
    // 989.01 + 0.5, so index 989; p = 1.0 gives index 999, the maximum.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Every client sends `rounds` requests in turn; all clients start together.
Result run(const Scenario& scenario, int clients, int rounds)
{
    Result result;
    // Each client has its own QNetworkAccessManager, so its requests go over a connection of its
    // own.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    for (int i = 0; i < clients; ++i)
        managers.push_back(std::make_unique<QNetworkAccessManager>());
    // Counts clients that still have requests to send; the last one to finish quits the event
    // loop.
    int running = clients;
    QEventLoop loop;
    QElapsedTimer wall;
    wall.start();
    // Sends one request for the client, and the request's finished handler sends the next one,
    // until `left` reaches 0; all captures by reference stay valid because loop.exec() does not
    // return before then.
    std::function<void(int, int)> next = [&](int client, int left) {
        if (left == 0) {
            if (--running == 0)
                loop.quit();
            return;
        }
        // Each request has its own timer, shared into the handler so it lives until the reply
        // finishes.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        QNetworkReply* reply = scenario.send(*managers[size_t(client)]);
        // The reply is the connection's context, so the handler goes away with the reply.
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, timer, client, left] {
            result.latenciesMs.push_back(double(timer->nsecsElapsed()) / 1e6);
            if (reply->error() != QNetworkReply::NoError)
                ++result.failures;
            // deleteLater rather than delete, because this runs inside the reply's own finished
            // signal.
            reply->deleteLater();
            next(client, left - 1);
        });
    };
    // Every client's first request is started before the loop runs, so all clients begin together.
    for (int i = 0; i < clients; ++i)
        next(i, rounds);
    loop.exec();
    result.wallMs = double(wall.nsecsElapsed()) / 1e6;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption serverOption(QStringLiteral("server"),
        QStringLiteral("duv-demoserver binary."), QStringLiteral("PATH"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../demoserver/duv-demoserver"));
    const QCommandLineOption clientsOption(QStringLiteral("clients"),
        QStringLiteral("Concurrent clients."), QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
        QStringLiteral("Requests per client."), QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption dataOption(QStringLiteral("data-dir"),
        QStringLiteral("Seeded data folder to reuse."), QStringLiteral("DIR"));
    parser.addOptions({ serverOption, clientsOption, roundsOption, dataOption });
    parser.process(app);
    // Values are kept in range: a non-numeric --clients reads as 0 and becomes 1, and 10000
    // becomes 500.
    const int clients = std::clamp(parser.value(clientsOption).toInt(), 1, 500);
    const int rounds = std::clamp(parser.value(roundsOption).toInt(), 1, 1000);

    QTemporaryDir temp;
    // Without --data-dir the server gets a new folder inside the temporary directory, which is
    // removed on exit.
    const QString data = parser.isSet(dataOption) ? parser.value(dataOption)
                                                  : temp.filePath(QStringLiteral("data"));
    const QString portFile = temp.filePath(QStringLiteral("port"));
    QProcess server;
    // The server's error output appears on this tool's stderr.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(parser.value(serverOption),
        { QStringLiteral("--data-dir"), data, QStringLiteral("--port-file"), portFile,
            QStringLiteral("--quiet") });
    QElapsedTimer startup;
    startup.start();
    // The port file is written by the server once it listens; the wait ends with an error if the
    // process exits or 60 seconds pass.
    while (!QFile::exists(portFile) || QFile(portFile).size() == 0) {
        if (server.state() == QProcess::NotRunning || startup.hasExpired(60000)) {
            std::fprintf(stderr, "demobench: the server did not start\n");
            return 1;
        }
        QThread::msleep(20);
        // Events are processed so the QProcess can take note that the server has exited.
        QCoreApplication::processEvents();
    }
    QFile file(portFile);
    file.open(QIODevice::ReadOnly);
    const QString base = QStringLiteral("http://127.0.0.1:%1/api/")
                             .arg(QString::fromLatin1(file.readAll().trimmed()));
    std::printf(
        "server ready after %.0f ms (first start seeds the world)\n", double(startup.elapsed()));

    const QByteArray signInBody = QJsonDocument(
        QJsonObject { { QStringLiteral("session"),
            QJsonObject { { QStringLiteral("account"), QStringLiteral("demo@duv.local") },
                { QStringLiteral("password"), QStringLiteral("c2VjcmV0MQ==") },
                { QStringLiteral("loginType"), 0 }, { QStringLiteral("clientType"), 4 } } } })
                                      .toJson(QJsonDocument::Compact);
    QNetworkAccessManager setup;
    QNetworkRequest signInRequest(
        QUrl(base + QStringLiteral("sessions.cn.json?fields=session,client")));
    signInRequest.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
    // One untimed sign-in before the scenarios supplies the session token the list scenario needs.
    QNetworkReply* first = setup.post(signInRequest, signInBody);
    QEventLoop wait;
    QObject::connect(first, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const QString token = QJsonDocument::fromJson(first->readAll())
                              .object()
                              .value(u"session")
                              .toObject()
                              .value(u"sessionToken")
                              .toString();
    if (token.isEmpty()) {
        std::fprintf(stderr, "demobench: sign-in failed\n");
        return 1;
    }
    QStringList ids;
    // Ids 1003 up to 1022: 20 users.
    for (int id = 1003; id < 1023; ++id)
        ids.append(QString::number(id));
    const QUrl listUrl(base
        + QStringLiteral("users.cn.json?fields=id,url,tags,gender,location,loginTime,nickname&ids=")
        + ids.join(u',') + QStringLiteral("&session=") + token);

    const Scenario scenarios[] = {
        { "sign-in",
            [&](QNetworkAccessManager& network) {
                // Every sign-in request reuses the same request and body, so each one pays the
                // server's password check.
                return network.post(signInRequest, signInBody);
            } },
        { "20-user list",
            [&](QNetworkAccessManager& network) {
                QNetworkRequest request(listUrl);
                request.setHeader(
                    QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
                return network.get(request);
            } },
    };
    std::printf("%d concurrent clients, %d requests each, loopback\n", clients, rounds);
    std::printf("%-14s %9s %9s %9s %10s %8s\n", "scenario", "p50 ms", "p99 ms", "max ms", "req/s",
        "failed");
    for (const Scenario& scenario : scenarios) {
        const Result result = run(scenario, clients, rounds);
        std::printf("%-14s %9.1f %9.1f %9.1f %10.0f %8d\n", scenario.name,
            percentile(result.latenciesMs, 0.50), percentile(result.latenciesMs, 0.99),
            percentile(result.latenciesMs, 1.0),
            double(result.latenciesMs.size()) / (result.wallMs / 1000.0), result.failures);
    }
    server.terminate();
    // Waits at most 5 seconds for the server to exit after it is told to terminate.
    server.waitForFinished(5000);
    return 0;
}
