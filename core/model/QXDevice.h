#pragma once

#include <QString>

// The one table of device model names, and screen sizes, by hardware identifier (such
// as "iPhone3,1"). The client description sent to the server reads its model name
// here (AppContext::clientPlatform).
class QXDevice final
{
public:
    QXDevice() = delete;

    /// "iPhone 4 (GSM)" for "iPhone3,1", by exact identifier; any other identifier is
    /// returned as it is.
    [[nodiscard]] static QString platform(const QString& machine);
    /// Screen size in pixels, height first: "480*320", "960*640" or "1024*768".
    [[nodiscard]] static QString dimension(const QString& machine);
};
