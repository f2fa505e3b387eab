#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Thrown by handlers to end a request with the API's error shape; the router
// turns it into a reply, so no failure leaves a handler any other way.
struct DemoFailure
{
    int status;
    int code;
};

struct DemoReply;

// Opens once something the reply waits for has happened (a chat account made, a
// picture worked); what waits on it runs then, or at once when it is open already.
// Main thread only.
class DemoReplyGate final
{
public:
    /// A gate whose reply is made only when it opens (answer()); until then the reply
    /// that carries it is a stand-in.
    [[nodiscard]] static std::shared_ptr<DemoReplyGate> forAnswer();

    void open();
    /// Opens with the reply given up: the API's failure shape goes out instead.
    void refuse(int status, int code);
    /// Opens with `reply` going out in place of the one that carries the gate.
    void answer(const DemoReply& reply);
    /// Opens with nothing to send: the one waiting for the answer is gone.
    void abandon();
    void then(std::function<void()> fn);
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] std::optional<DemoFailure> refusal() const { return m_refusal; }
    [[nodiscard]] bool givesAnswer() const { return m_givesAnswer; }
    [[nodiscard]] bool abandoned() const { return m_abandoned; }
    /// What answer() gave; null before, and for a gate opened otherwise.
    [[nodiscard]] const DemoReply* answered() const { return m_answer.get(); }

    /// How to tell whether the one waiting is still there (the HTTP layer's client).
    void setPresence(std::function<bool()> present) { m_present = std::move(present); }
    /// Not open yet, and the one waiting (if told) still there.
    [[nodiscard]] bool awaited() const { return !m_open && (!m_present || m_present()); }

private:
    bool m_open = false;
    bool m_givesAnswer = false;
    bool m_abandoned = false;
    std::function<bool()> m_present;
    std::optional<DemoFailure> m_refusal;
    std::shared_ptr<const DemoReply> m_answer;
    std::vector<std::function<void()>> m_waiting;
};

// An API reply: status, body and its type.
struct DemoReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=UTF-8");
    QByteArray location; // where a redirect sends the browser
    QByteArray allow; // with a 405: the methods the path takes
    // Set when the reply goes out only once the gate opens: the HTTP layer holds the
    // connection meanwhile and the server serves everyone else.
    std::shared_ptr<DemoReplyGate> gate;

    static DemoReply json(const QJsonObject& object, int status = 200);
    // The API's error shape: {"error":{"@code":code}}.
    static DemoReply error(int status, int code);
    static DemoReply empty() { return json(QJsonObject {}); }
    // A page of a list: {"@count": total, key: [items]}, one item given bare.
    static DemoReply list(const QString& key, qint64 total, const QJsonArray& items);
    // The method's answer with a path that takes only `allowed`.
    static DemoReply notAllowed(const QByteArray& allowed);

    // The status line and fields of a reply written by hand, on a connection that
    // closes after it, up to the empty line.
    [[nodiscard]] QByteArray closingHead() const;
};

// Server codes the app knows.
namespace DemoCode {
inline constexpr int kEmailTaken = 2003;
inline constexpr int kNicknameTaken = 2004;
inline constexpr int kSinaInvalid = 2008;
inline constexpr int kBadCredentials = 2009;
inline constexpr int kSelfFriend = 2012;
inline constexpr int kAlreadyInvited = 2013;
inline constexpr int kAlreadyFriends = 2015;
inline constexpr int kBanned = 2024;
inline constexpr int kTencentInvalid = 2032;
}

[[noreturn]] inline void demoFail(int status, int code = 0)
{
    throw DemoFailure { status, code ? code : status };
}
