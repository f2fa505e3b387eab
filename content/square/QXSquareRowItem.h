#pragma once

#include "content/square/QXSquare.h"
#include "platform/framework/table/TableItem.h"

#include <QList>

// One row of the square: one or two tiles, left to right.
class QXSquareRowItem final : public TableItem
{
public:
    explicit QXSquareRowItem(QList<QXSquarePtr> tiles)
        : m_tiles(std::move(tiles))
    { }

    [[nodiscard]] const QList<QXSquarePtr>& tiles() const { return m_tiles; }

private:
    QList<QXSquarePtr> m_tiles;
};
