#pragma once

#include <QString>

// A work type as the member picked it: its row in the bundle's list ("JobTypes.plist"),
// which is the number the server stores, and its name. -1: none picked.
struct WorkType
{
    static constexpr int kNone = -1;

    int index = kNone;
    QString work;

    [[nodiscard]] bool isChosen() const { return index >= 0; }
};
