#pragma once

#include "tools/demoserver/DemoApi.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A demo world in a temporary folder, seeded without pictures and with cheap
// password hashing, answering requests without HTTP.
class DemoServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DemoConfig config;
        config.dataDir = m_dir.path();
        config.mediaHost = QStringLiteral("127.0.0.1:1");
        configure(config);
        m_api = std::make_unique<DemoApi>(config);
        ASSERT_TRUE(m_api->open(false, { .images = false, .hashIterations = 1000 }))
            << m_api->errorText().toStdString();
    }

    virtual void configure(DemoConfig&) { }

    // Closes the world and opens its data folder again: a server started on a kept
    // world.
    void reopen()
    {
        const DemoConfig config = m_api->config();
        m_api.reset();
        m_api = std::make_unique<DemoApi>(config);
        ASSERT_TRUE(m_api->open(false, { .images = false, .hashIterations = 1000 }))
            << m_api->errorText().toStdString();
    }

    DemoReply send(const char* method, const QString& path, const QString& query = {},
        const QByteArray& body = {})
    {
        DemoRequest request;
        request.method = method;
        request.path = path;
        request.query = QUrlQuery(query);
        request.body = body;
        const DemoReply reply = m_api->handle(request);
        // A picture upload is answered once its picture is worked, as over HTTP.
        if (reply.gate && reply.gate->givesAnswer()) {
            EXPECT_TRUE(waitForGate(reply)) << "the picture was not worked";
            if (const DemoReply* answer = reply.gate->answered())
                return *answer;
            if (const auto refusal = reply.gate->refusal())
                return DemoReply::error(refusal->status, refusal->code);
        }
        return reply;
    }

    // Waits until the reply may go out (what the HTTP layer waits for); false when it
    // did not within `ms`.
    static bool waitForGate(const DemoReply& reply, int ms = 20000)
    {
        if (!reply.gate)
            return true;
        auto open = std::make_shared<bool>(false);
        reply.gate->then([open] { *open = true; });
        return QTest::qWaitFor([open] { return *open; }, ms);
    }

    static QJsonObject json(const DemoReply& reply)
    {
        return QJsonDocument::fromJson(reply.body).object();
    }

    static int errorCode(const DemoReply& reply) { return errorCode(reply.body); }

    // The code of a body in the API's error shape, -1 when it is not one.
    static int errorCode(const QByteArray& body)
    {
        return QJsonDocument::fromJson(body)
            .object()
            .value(u"error")
            .toObject()
            .value(u"@code")
            .toInt(-1);
    }

    static QByteArray signInBody(const QString& account, const QString& password)
    {
        const QJsonObject session { { QStringLiteral("account"), account },
            { QStringLiteral("password"), QString::fromLatin1(password.toUtf8().toBase64()) },
            { QStringLiteral("loginType"), 0 }, { QStringLiteral("clientType"), 4 } };
        return QJsonDocument(QJsonObject { { QStringLiteral("session"), session } }).toJson();
    }

    // A member's session token, or an empty text when the sign-in failed.
    QString signIn(const QString& account, const QString& password)
    {
        const DemoReply reply = send("POST", QStringLiteral("sessions.cn.json"),
            QStringLiteral("fields=session,client"), signInBody(account, password));
        return json(reply).value(u"session").toObject().value(u"sessionToken").toString();
    }

    QString guest()
    {
        const DemoReply reply = send(
            "POST", QStringLiteral("anonymities.cn.json"), {}, R"({"anonymity":{"clientType":4}})");
        return json(reply).value(u"anonymitySessionToken").toString();
    }

    // A plain JPEG of `size` in `color`, as Base64 (an uploaded picture).
    static QString plainJpegBase64(QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 70);
        return QString::fromLatin1(bytes.toBase64());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DemoApi> m_api;
};
