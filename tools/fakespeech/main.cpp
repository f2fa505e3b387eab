/*
 * Starts a FakeServer carrying a FakeSpeechService on its default path. It takes the answer text
 * and required app id from the command line, prints the page URL under the server's origin and
 * runs the event loop.
 */
#include "tools/fakeserver/FakeServer.h"
#include "tools/fakespeech/FakeSpeechService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// duv-fakespeech [--port N] [--answer TEXT] [--app-id ID]: a local speech
// recognition service for the demo, on 127.0.0.1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption answer(QStringLiteral("answer"), QStringLiteral("Text to answer."),
        QStringLiteral("TEXT"), QStringLiteral("今天天气不错"));
    const QCommandLineOption appId(
        QStringLiteral("app-id"), QStringLiteral("Required app id."), QStringLiteral("ID"));
    parser.addOptions({ port, answer, appId });
    parser.process(app);

    FakeServer server;
    FakeSpeechService service(server);
    service.setAnswer(parser.value(answer));
    // Without --app-id the value is empty, so any app id is accepted.
    service.setRequiredAppId(parser.value(appId));
    // A non-numeric port converts to 0, the same as the any-free-port default.
    if (!server.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("%s/speech/index.htm\n", qPrintable(server.origin()));
    std::fflush(stdout);
    return app.exec();
}
