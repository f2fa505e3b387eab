#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <functional>

class Request;

// What an answer changes in the signed-in member's own account (the user, its
// relations, its settings, its authentication). It is booked when the answer comes,
// whether or not the screen that asked is still there, and only in the session that
// asked: after a sign-out it is nobody's any more, even when the same member is back.
//
// The handler binds it to the session when the request goes out; the answer then runs
// exactly one of the two parts. Main thread only.
class QXAccountBooking final
{
public:
    using Finished = std::function<void(const QJsonValue& reply)>;
    using Failed = std::function<void()>;

    QXAccountBooking() = default;
    explicit QXAccountBooking(Finished finished, Failed failed = {});

    [[nodiscard]] bool isEmpty() const { return !m_finished && !m_failed; }

    /// Ties it to the session signed in now.
    void bindToSession();
    [[nodiscard]] bool isForThisSession() const;

    /// Books the answer when it is this session's; false when it is not.
    bool bookFinished(const QJsonValue& reply) const;
    bool bookFailed() const;

    /// Carried by the request itself, so it survives the handler that sent it.
    static void attach(Request* request, const QXAccountBooking& booking);
    [[nodiscard]] static QXAccountBooking of(const Request* request);

private:
    Finished m_finished;
    Failed m_failed;
    qint64 m_accountId = 0;
    quint64 m_sessionCount = 0;
    bool m_bound = false;
};

Q_DECLARE_METATYPE(QXAccountBooking)
