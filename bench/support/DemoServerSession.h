/*
 * Runs a demo server as a child process and points the app's requests at it. start launches the
 * program and waits for it to write its port, then installs a base URL provider on the request
 * handler. It then posts a sign-in and stores the returned token in the shared account. The
 * provider and the account are process-wide, so every request made while the session lives goes to
 * this server. The destructor removes the provider and stops the process, and copies are deleted
 * because each session owns one process.
 */
#pragma once

#include "core/app/AppAccount.h"
#include "core/server/QXBaseRequestHandler.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <memory>

// duv-demoserver on a free port with a fresh world in `dataDir` (seeding takes a few
// seconds), the app's requests pointed at it and the demo member signed in through the
// API as the sign-in would apply it. The server stops with the session.
class DemoServerSession final
{
public:
    DemoServerSession() = default;
    DemoServerSession(const DemoServerSession&) = delete;
    DemoServerSession& operator=(const DemoServerSession&) = delete;

    // The provider is cleared first so later requests stop going to the server. The process is
    // then terminated, with up to 5 s allowed for it to exit.
    ~DemoServerSession()
    {
        QXBaseRequestHandler::setBaseUrlProvider({});
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    /// Starts `program` (empty: no server was built) and signs the demo member in.
    bool start(const QString& program, const QString& dataDir)
    {
        // Sign-in runs only if the server came up. A failed sign-in still leaves the provider set
        // until the session ends.
        return startServer(program, dataDir) && signIn();
    }

private:
    bool startServer(const QString& program, const QString& dataDir)
    {
        if (program.isEmpty())
            return false;
        const QString portFile = dataDir + QStringLiteral("/port");
        // The server's error output goes to this process's own; its standard output stays with
        // QProcess.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(program,
            { QStringLiteral("--data-dir"), dataDir + QStringLiteral("/server"),
                QStringLiteral("--port-file"), portFile, QStringLiteral("--quiet") });
        QElapsedTimer startup;
        startup.start();
        // Waits until the port file both exists and has bytes, since the file may appear before
        // the port is written. It polls every 20 ms and gives up if the server exits or 60 s pass.
        while (!QFile::exists(portFile) || QFile(portFile).size() == 0) {
            if (m_server.state() == QProcess::NotRunning || startup.hasExpired(60000))
                return false;
            QThread::msleep(20);
        }
        QFile file(portFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_base = QStringLiteral("http://127.0.0.1:%1/api/")
                     .arg(QString::fromLatin1(file.readAll().trimmed()));
        // The provider captures a copy of the base, not the session.
        const QString base = m_base;
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        return true;
    }

    bool signIn()
    {
        const QByteArray body = QJsonDocument(
            QJsonObject { { QStringLiteral("session"),
                QJsonObject { { QStringLiteral("account"), QStringLiteral("demo@duv.local") },
                    { QStringLiteral("password"), QStringLiteral("c2VjcmV0MQ==") },
                    { QStringLiteral("loginType"), 0 }, { QStringLiteral("clientType"), 4 } } } })
                                    .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QNetworkRequest request(
            QUrl(m_base + QStringLiteral("sessions.cn.json?fields=session,client")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
        // The reply is declared after the manager, so it is deleted before the manager is.
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        QEventLoop wait;
        QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
        // A failed reply or a body that isn't JSON yields an empty object. The token is then
        // empty, and sign-in returns false.
        const QJsonObject session
            = QJsonDocument::fromJson(reply->readAll()).object().value(u"session").toObject();
        const QString token = session.value(u"sessionToken").toString();
        if (token.isEmpty())
            return false;
        // Sets the shared account as the sign-in would: own type, member 1001 and the server's
        // token.
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setBackendToken(token);
        return true;
    }

    QProcess m_server;
    QString m_base;
};
