/*
 * Builds JSON replies and the raw head of a closing reply. Also runs the gate that holds a reply
 * back: a gate opens once, by whichever of open, refuse, answer or abandon comes first, and the
 * rest do nothing afterwards.
 */
#include "tools/demoserver/DemoReply.h"

#include <QJsonDocument>

DemoReply DemoReply::json(const QJsonObject& object, int status)
{
    DemoReply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

DemoReply DemoReply::error(int status, int code)
{
    return json(QJsonObject { { QStringLiteral("error"),
                    QJsonObject { { QStringLiteral("@code"), code } } } },
        status);
}

DemoReply DemoReply::list(const QString& key, qint64 total, const QJsonArray& items)
{
    QJsonObject object { { QStringLiteral("@count"), total } };
    // One item goes out bare rather than as a one-element array: "key":{...} instead of
    // "key":[{...}].
    if (items.size() == 1)
        object.insert(key, items.first());
    else
        object.insert(key, items);
    return json(object);
}

DemoReply DemoReply::notAllowed(const QByteArray& allowed)
{
    DemoReply reply = error(405, 405);
    reply.allow = allowed;
    return reply;
}

QByteArray DemoReply::closingHead() const
{
    // The reason phrase is only "OK" below 400 and "Error" from 400 up, so a 302 goes out as "302
    // OK".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status < 400 ? " OK" : " Error")
        + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!location.isEmpty())
        head += "Location: " + location + "\r\n";
    if (!allow.isEmpty())
        head += "Allow: " + allow + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

void DemoReplyGate::open()
{
    if (m_open)
        return;
    m_open = true;
    // The list is emptied before the callbacks run. Since m_open is already set, a then() called
    // from one of them runs at once instead of being queued.
    for (auto& fn : std::exchange(m_waiting, {}))
        fn();
}

void DemoReplyGate::refuse(int status, int code)
{
    if (m_open)
        return;
    m_refusal = DemoFailure { status, code };
    open();
}

std::shared_ptr<DemoReplyGate> DemoReplyGate::forAnswer()
{
    auto gate = std::make_shared<DemoReplyGate>();
    gate->m_givesAnswer = true;
    return gate;
}

void DemoReplyGate::answer(const DemoReply& reply)
{
    if (m_open)
        return;
    auto kept = std::make_shared<DemoReply>(reply);
    // The kept copy holds no gate, so a reply carrying this very gate cannot keep it alive through
    // the stored answer.
    kept->gate.reset();
    m_answer = std::move(kept);
    open();
}

void DemoReplyGate::abandon()
{
    if (m_open)
        return;
    m_abandoned = true;
    open();
}

void DemoReplyGate::then(std::function<void()> fn)
{
    if (m_open)
        fn();
    else
        m_waiting.push_back(std::move(fn));
}
