/*
 * Starts a FakeServer answering from a fixture folder, optionally delaying chosen routes, and
 * keeps it running on the event loop. Arguments are checked first, and the --hold routes are
 * registered before listen so they are in place for the first request. The port file and base URL
 * are written only after listen succeeds, so a launcher reading either can connect at once. Exit
 * code 2 means bad arguments, 1 a listen or file failure.
 */
#include "tools/fakeserver/FakeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

// Serves a fixture folder on 127.0.0.1 until killed; prints the API base URL.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("duv-fakeserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loopback API server answering from a fixture folder."));
    parser.addHelpOption();
    const QCommandLineOption fixtures(QStringLiteral("fixtures"),
        QStringLiteral("Folder of replies: <dir>/[METHOD/]<path below /api/>."),
        QStringLiteral("DIR"));
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Port (default: a free one)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption portFile(QStringLiteral("port-file"),
        QStringLiteral("Write the chosen port to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    // For measuring a client against a server that takes its time (a sign-in's hashing,
    // a far network): the fixture's reply, that much later.
    const QCommandLineOption hold(QStringLiteral("hold"),
        QStringLiteral("Answer METHOD requests for PATTERN (below /api/, \"*\" and \"**\" as "
                       "in routes) MS milliseconds late. Repeatable."),
        QStringLiteral("METHOD:PATTERN:MS"));
    parser.addOptions({ fixtures, port, portFile, quiet, hold });
    parser.process(app);

    if (!parser.isSet(fixtures) || !QFileInfo(parser.value(fixtures)).isDir()) {
        std::fprintf(stderr, "duv-fakeserver: --fixtures DIR must name a folder\n");
        return 2;
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // toUInt accepts values far above a port's range, so the bound is checked here before the cast
    // at listen.
    if (!portOk || portNumber > 65535) {
        std::fprintf(stderr, "duv-fakeserver: bad --port\n");
        return 2;
    }

    FakeServer server;
    server.setFixtureDirectory(parser.value(fixtures));
    for (const QString& spec : parser.values(hold)) {
        const QStringList parts = spec.split(u':');
        bool msOk = false;
        const int ms = parts.size() == 3 ? parts.at(2).toInt(&msOk) : 0;
        if (!msOk || ms < 0 || parts.at(0).isEmpty() || parts.at(1).isEmpty()) {
            std::fprintf(stderr, "duv-fakeserver: --hold wants METHOD:PATTERN:MS, not %s\n",
                qPrintable(spec));
            return 2;
        }
        // The route reuses the fixture lookup and only sets the delay, so a held path answers as
        // its fixture would, just later.
        server.route(parts.at(0).toLatin1(), parts.at(1),
            [&server, ms](const FakeServerRequest& request) {
                FakeServerReply reply = server.fixtureReply(request);
                reply.delayMs = ms;
                return reply;
            });
    }
    if (!server.listen(static_cast<quint16>(portNumber))) {
        std::fprintf(stderr, "duv-fakeserver: cannot listen on 127.0.0.1:%u\n", portNumber);
        return 1;
    }
    if (!parser.isSet(quiet)) {
        // Method and path only: queries carry session tokens.
        QObject::connect(
            &server, &FakeServer::requestReceived, &server, [](const FakeServerRequest& request) {
                std::fprintf(
                    stderr, "%s %s\n", request.method.constData(), qPrintable(request.path));
            });
    }
    if (parser.isSet(portFile)) {
        QFile file(parser.value(portFile));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(
                stderr, "duv-fakeserver: cannot write %s\n", qPrintable(parser.value(portFile)));
            return 1;
        }
        // Ends with a newline so a reader can take the file line by line.
        file.write(QByteArray::number(server.port()) + '\n');
    }
    // Flushed so that a parent reading through a pipe sees the URL while the server keeps running.
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
