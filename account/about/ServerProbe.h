#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Request;

// Asks a typed API base URL whether the product's API answers there, without anything
// of the member's: it opens a guest session on that host (POST "anonymities.cn.json")
// and reads the square with it (GET "systems/square.cn.json?anonymitySession=..."). Both
// must succeed with the API's JSON; any failure, time-out or other kind of reply means
// no. One probe at a time; destroying the probe aborts it without any callback.
class ServerProbe final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 10000;
    static inline const QString kGuestPath = QStringLiteral("anonymities.cn.json");
    static inline const QString kProbePath = QStringLiteral("systems/square.cn.json");

    using Answer = std::function<void(bool answered)>;

    explicit ServerProbe(QObject* parent = nullptr);
    ~ServerProbe() override;

    /// Starts probing `base` (an http(s) URL ending in "/"); a running probe is dropped.
    void probe(const QString& base, Answer answer);
    [[nodiscard]] bool isProbing() const { return m_request; }
    void cancel();

private:
    void send(Request* request, std::function<void(const QByteArray& reply)> next);
    void finish(bool answered);

    QPointer<Request> m_request;
    Answer m_answer;
};
