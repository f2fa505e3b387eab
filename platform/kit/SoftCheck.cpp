/*
 * Logs every failed check as a warning under "duv.check", with its file, line and condition; a
 * build without NDEBUG also aborts with qFatal unless setStopsInDebug(false) was called.
 */
#include "platform/kit/SoftCheck.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSoftCheck, "duv.check")

bool g_stopsInDebug = true;

} // namespace

namespace SoftCheck {

void failed(const char* condition, const char* file, int line)
{
    qCWarning(lcSoftCheck, "%s:%d: check failed: %s", file, line, condition);
#ifndef NDEBUG
    if (g_stopsInDebug)
        qFatal("%s:%d: check failed: %s", file, line, condition);
#endif
}

void setStopsInDebug(bool stops)
{
    g_stopsInDebug = stops;
}

} // namespace SoftCheck
