#pragma once

#include <QtGlobal>

// A check on data that comes from outside the program (a reply, a stored file, a
// message from the chat server): when it fails, the file, line and condition are
// logged and the caller recovers, in every build; a debug build also stops there so
// the developer sees it at once. For mistakes of our own code use Q_ASSERT.
//
//   if (!QX_SOFT_CHECK(level >= QXTrafficNoImages && level <= QXTrafficAutomatic))
//       return;
#define QX_SOFT_CHECK(condition)                                                                   \
    (Q_LIKELY(condition) ? true : (SoftCheck::failed(#condition, __FILE__, __LINE__), false))

namespace SoftCheck {

/// Logs a failed check; in a debug build also stops, unless stopping is turned off.
void failed(const char* condition, const char* file, int line);

/// Whether a failed check stops a debug build (default true). Tests that feed bad
/// data on purpose turn it off.
void setStopsInDebug(bool stops);

} // namespace SoftCheck
