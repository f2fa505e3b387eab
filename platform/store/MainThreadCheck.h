#pragma once

#include <QCoreApplication>
#include <QThread>

// Stores are used from the main thread only; `what` names the store in the failure.
inline void assertOnMainThread([[maybe_unused]] const char* what)
{
    Q_ASSERT_X(!QCoreApplication::instance()
            || QThread::currentThread() == QCoreApplication::instance()->thread(),
        what, "used off the main thread");
}
