/*
 * Runs the demo world's API server. It reads the options and opens the DemoApi state in the data
 * folder, wiping and re-seeding it when --reset is given. When asked, it writes the chat accounts
 * file, then starts a DemoHttpServer on loopback. Several steps need the real port, so they come
 * after listen succeeds: the API's media host, the port file and the printed URL all use it. Usage
 * errors exit with 2 and runtime failures with 1. Otherwise the Qt event loop serves requests
 * until the process is killed.
 */
#include "tools/demoserver/DemoApi.h"
#include "tools/demoserver/DemoHttpServer.h"
#include "tools/demoserver/DemoSeeder.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Truncates any old content and limits the file to its owner before writing, since the accounts
// file holds chat passwords. Returns false if the open fails or fewer bytes than given are
// written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(bytes) == bytes.size();
}

} // namespace

// The demo world's API server on 127.0.0.1 until killed; prints the API base URL.
int main(int argc, char** argv)
{
    // Pictures are drawn with fonts; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("duv-demoserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback API server of the demo world."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder of the state file and pictures (seeded on first start)."),
        QStringLiteral("DIR"));
    const QCommandLineOption reset(
        QStringLiteral("reset"), QStringLiteral("Wipe and re-seed the state."));
    // The default "0" lets listenLoopback pick a free port, and the port actually bound is
    // reported afterwards.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption portFile(QStringLiteral("port-file"),
        QStringLiteral("Write the port to FILE once listening."), QStringLiteral("FILE"));
    const QCommandLineOption chatHost(QStringLiteral("chat-host"),
        QStringLiteral("Chat server host told to the app."), QStringLiteral("H"));
    const QCommandLineOption chatPort(QStringLiteral("chat-port"),
        QStringLiteral("Chat server port told to the app."), QStringLiteral("P"));
    const QCommandLineOption chatDomain(QStringLiteral("chat-domain"),
        QStringLiteral("Chat domain told to the app."), QStringLiteral("D"),
        QStringLiteral("localhost"));
    const QCommandLineOption chatAccounts(QStringLiteral("chat-accounts"),
        QStringLiteral("Write \"<id> <chat password>\" per demo user to FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption chatAdmin(QStringLiteral("chat-admin"),
        QStringLiteral("Send chat server events through the admin shell of the chat server"
                       " configured by FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    const QCommandLineOption trickle(QStringLiteral("trickle"),
        QStringLiteral("Send the replies to API paths starting with PATH one byte a second, as"
                       " a network that trickles (e.g. sessions: the sign-in)."),
        QStringLiteral("PATH"));
    const QCommandLineOption hold(QStringLiteral("hold"),
        QStringLiteral("Serve \"METHOD PATH\" (API paths starting with PATH) but hold the"
                       " replies for as long as the server runs (e.g. \"PUT accounts\")."),
        QStringLiteral("REQUEST"));
    parser.addOptions({ dataDir, reset, port, portFile, chatHost, chatPort, chatDomain,
        chatAccounts, chatAdmin, quiet, trickle, hold });
    // Handles --help and unknown options itself, exiting before the checks below.
    parser.process(app);

    if (!parser.isSet(dataDir)) {
        std::fprintf(stderr, "duv-demoserver: --data-dir DIR is required\n");
        return 2;
    }
    // Example: "--port 70000" parses as a number but is above 65535, so the server exits with 2.
    // The chat port is only judged when --chat-port was given.
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    bool chatPortOk = !parser.isSet(chatPort);
    const uint chatPortNumber = parser.value(chatPort).toUInt(&chatPortOk);
    if (!portOk || portNumber > 65535
        || (parser.isSet(chatPort) && (!chatPortOk || chatPortNumber > 65535))) {
        std::fprintf(stderr, "duv-demoserver: bad port\n");
        return 2;
    }

    DemoConfig config;
    config.dataDir = parser.value(dataDir);
    // Chat settings reach the config only when both host and port are given. Otherwise
    // --chat-domain and --chat-admin are ignored.
    if (parser.isSet(chatHost) && parser.isSet(chatPort)) {
        config.chatHost = parser.value(chatHost);
        config.chatPort = int(chatPortNumber);
        config.chatDomain = parser.value(chatDomain);
        config.chatAdmin = parser.value(chatAdmin);
    }
    DemoApi api(config);
    // With --reset set, open wipes and re-seeds the state. On failure, errorText explains why.
    if (!api.open(parser.isSet(reset))) {
        std::fprintf(stderr, "duv-demoserver: %s\n", qPrintable(api.errorText()));
        return 1;
    }
    if (parser.isSet(chatAccounts)) {
        QByteArray lines;
        // Each demo user gets one line of the form "<id> <password>\n".
        for (const auto& [id, password] : DemoSeeder::chatAccounts())
            lines += QByteArray::number(id) + ' ' + password.toLatin1() + '\n';
        if (!writeFile(parser.value(chatAccounts), lines)) {
            std::fprintf(stderr, "duv-demoserver: cannot write %s\n",
                qPrintable(parser.value(chatAccounts)));
            return 1;
        }
    }

    DemoHttpServer server(api);
    if (!parser.isSet(quiet)) {
        server.setLog(
            [](const QByteArray& line) { std::fprintf(stderr, "%s\n", line.constData()); });
    }
    // The value is empty when --trickle is absent.
    server.setTrickle(parser.value(trickle));
    if (parser.isSet(hold)) {
        // Empty parts are skipped, so "PUT  accounts" still gives two words. Any other count of
        // words is a usage error.
        const QStringList words = parser.value(hold).split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 2) {
            std::fprintf(stderr, "duv-demoserver: --hold \"METHOD PATH\"\n");
            return 2;
        }
        server.setHold(words.at(0).toLatin1(), words.at(1));
    }
    // Returns 0 on failure, and otherwise the bound port, which differs from portNumber when 0 was
    // asked for.
    const quint16 bound = server.listenLoopback(quint16(portNumber));
    if (!bound) {
        std::fprintf(stderr, "duv-demoserver: cannot listen on 127.0.0.1:%u\n", portNumber);
        return 1;
    }
    // Media URLs must carry the bound port, so this can only be set after listening.
    api.setMediaHost(QStringLiteral("127.0.0.1:%1").arg(bound));
    // The port file is written only once the server listens, so a reader that waits for the file
    // finds a live server.
    if (parser.isSet(portFile)
        && !writeFile(parser.value(portFile), QByteArray::number(bound) + '\n')) {
        std::fprintf(
            stderr, "duv-demoserver: cannot write %s\n", qPrintable(parser.value(portFile)));
        return 1;
    }
    // Flushing matters because app.exec() blocks, and a parent reading a pipe would otherwise wait
    // on buffered output.
    std::printf("http://127.0.0.1:%u/api/\n", bound);
    std::fflush(stdout);
    return app.exec();
}
