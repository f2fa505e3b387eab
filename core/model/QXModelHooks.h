#pragma once

#include "core/model/QXLocation.h"
#include "core/model/QXTrafficControlLevel.h"
#include "core/model/QXUserRelation.h"

#include <QDateTime>
#include <QString>
#include <functional>

// What the entity model asks of the rest of the app: the signed-in account, the device's
// position, the image settings and the clock. The app installs real providers at start-up;
// until then (and in tests that do not install any) the neutral defaults below answer.
class QXModelHooks final
{
public:
    struct Providers
    {
        // Id of the signed-in member; 0 for a guest (the default).
        std::function<qint64()> accountId = {};
        // Relation of a user id to the account; default: Self for the account's own
        // positive id, else Stranger.
        std::function<QXUserRelation(qint64)> relation = {};
        // Whether the account met this user by shaking; default false.
        std::function<bool(qint64)> isEncounterUser = {};
        // Whether the account signed up for this event; default false.
        std::function<bool(qint64)> hasAppliedEvent = {};
        // The device's latest position; default none.
        std::function<QXLocationPtr()> deviceLocation = {};
        // Image traffic level 0-4; default 2.
        std::function<QXTrafficControlLevel()> trafficLevel = {};
        // Network type (1 Wi-Fi, 3 mobile, 0 none); default 1.
        std::function<int()> networkType = {};
        // Media server base, e.g. "http://media.example/"; default empty.
        std::function<QString()> mediaServer = {};
        // The current time; default Clock::now().
        std::function<QDateTime()> now = {};
    };

    // Replaces the providers; an empty function keeps that value's default.
    static void install(const Providers& providers);
    // Back to the defaults (tests).
    static void reset();

    [[nodiscard]] static qint64 accountId();
    [[nodiscard]] static QXUserRelation relation(qint64 userId);
    [[nodiscard]] static bool isEncounterUser(qint64 userId);
    [[nodiscard]] static bool hasAppliedEvent(qint64 eventId);
    [[nodiscard]] static QXLocationPtr deviceLocation();
    [[nodiscard]] static QXTrafficControlLevel trafficLevel();
    [[nodiscard]] static int networkType();
    [[nodiscard]] static QString mediaServer();
    [[nodiscard]] static QDateTime now();
};
