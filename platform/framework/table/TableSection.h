#pragma once

#include "platform/framework/table/TableItem.h"

#include <QList>
#include <QString>

// One section of a sectioned list: its title (empty: no header) and its rows.
struct TableSection
{
    QString title;
    QList<TableItemPtr> items;
};
