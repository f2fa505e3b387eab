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
    parser.addOptions({ fixtures, port, portFile, quiet });
    parser.process(app);

    if (!parser.isSet(fixtures) || !QFileInfo(parser.value(fixtures)).isDir()) {
        std::fprintf(stderr, "duv-fakeserver: --fixtures DIR must name a folder\n");
        return 2;
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        std::fprintf(stderr, "duv-fakeserver: bad --port\n");
        return 2;
    }

    FakeServer server;
    server.setFixtureDirectory(parser.value(fixtures));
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
        file.write(QByteArray::number(server.port()) + '\n');
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
