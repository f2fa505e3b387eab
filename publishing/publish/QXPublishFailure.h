#pragma once

#include "core/server/QXError.h"

#include <QString>

// What every publish screen tells the member when a publish failed: maintenance
// (status 304), a banned account (400 with sub-code 2024), or any other failure.
struct QXPublishFailure
{
    QString title;
    QString message;

    [[nodiscard]] static QXPublishFailure forError(const QXError& error);
};
