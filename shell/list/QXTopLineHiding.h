#pragma once

// A row with a line along its top edge. The shell's list delegates hide it on the first
// row of each section, so no line stands under a section header or the table's top.
class QXTopLineHiding
{
public:
    virtual ~QXTopLineHiding() = default;

    virtual void hideCellTopLineView() = 0;
};
