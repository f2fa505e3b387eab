#pragma once

#include <QDateTime>
#include <QString>

// Date-time stamps of the chat protocol, always answered in UTC. Text that does not
// match the form exactly gives an invalid QDateTime.
class XmppDateTime final
{
public:
    XmppDateTime() = delete;

    // "CCYY-MM-DDThh:mm:ss[.sss](Z|+hh:mm|-hh:mm)", as in delayed-delivery stamps.
    [[nodiscard]] static QDateTime parse(const QString& text);
    // "CCYYMMDDThh:mm:ss" in UTC, the older delayed-delivery form.
    [[nodiscard]] static QDateTime parseLegacy(const QString& text);
    // Whether a stamp can be a real time the server saw: from 2000 on and no later than a
    // day past `serverNow` (the server's clock now). A stamp outside is not to be used.
    [[nodiscard]] static bool isPlausible(const QDateTime& stamp, const QDateTime& serverNow);
    // "CCYY-MM-DDThh:mm:ss[.sss]Z" (fraction only when the time has milliseconds).
    [[nodiscard]] static QString format(const QDateTime& dateTime);
};
