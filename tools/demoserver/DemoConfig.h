#pragma once

#include <QString>

// What the server tells the app about itself and where it keeps its files.
struct DemoConfig
{
    QString dataDir; // the SQLite file and the generated images live here
    QString mediaHost; // "127.0.0.1:PORT": the app fetches images from here
    QString chatHost; // empty: the sign-in reply names no chat server
    int chatPort = 0;
    QString chatDomain;
    QString chatAdmin; // the chat server's config file: server events go through its admin shell
    qint64 memberSessionMs = 7LL * 24 * 3600 * 1000; // idle time before a session ends
    qint64 guestSessionMs = 24LL * 3600 * 1000;

    [[nodiscard]] bool chatEnabled() const { return !chatHost.isEmpty() && chatPort > 0; }
    [[nodiscard]] QString mediaDir() const { return dataDir + QStringLiteral("/media"); }
};
