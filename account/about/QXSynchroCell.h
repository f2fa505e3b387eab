#pragma once

#include "platform/framework/table/TableCell.h"

// The cell of QXSynchroItem: the service's name on the left, its binding state on the
// right, before the disclosure mark.
//
//   | 10 |新浪微博 ............... 已绑定| > |
class QXSynchroCell final : public TableCell
{
    Q_OBJECT

public:
    explicit QXSynchroCell(QWidget* parent = nullptr);
    ~QXSynchroCell() override;

    void setObject(const TableItemPtr& object) override;
};
