#pragma once

// Hears the page control's four buttons; the owner moves between pages and sets the
// numbers back on the view.
class QXPageControlViewDelegate
{
public:
    virtual ~QXPageControlViewDelegate() = default;

    virtual void firstPageControl() = 0;
    virtual void lastPageControl() = 0;
    virtual void forwardPageControl() = 0;
    virtual void backwardsPageControl() = 0;
};
