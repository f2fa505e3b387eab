#pragma once

// What a composer of a medium's detail tells the screen that opened it: a comment went
// up, so the screen reloads the next time it is shown.
class MediaDetailRefresh
{
public:
    virtual ~MediaDetailRefresh() = default;

    virtual void setNeedRefresh(bool needRefresh) = 0;
};
