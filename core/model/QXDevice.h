#pragma once

#include <QString>

// Model names and screen sizes of hardware identifiers (such as "iPhone3,1"), by
// family prefix. The client description sent to the server uses AppContext's own
// exact table instead; these are kept for diagnostics.
class QXDevice final
{
public:
    QXDevice() = delete;

    // "iPhone 4" for "iPhone3,1"; an unknown identifier is returned as it is.
    [[nodiscard]] static QString platform(const QString& machine);
    // Screen size in pixels, height first: "480*320", "960*640" or "1024*768".
    [[nodiscard]] static QString dimension(const QString& machine);
};
