#pragma once

#include <QString>

// What one tab of a TabBar shows: its title and a badge number (0: no badge).
struct TabItem
{
    QString title;
    int badgeNumber = 0;
};
