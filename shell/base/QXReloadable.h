#pragma once

// A screen that loads its content again on request: the screen a composer returns to
// after publishing (a profile, an event list) shows what was just published. Screens
// of any subsystem implement it next to their screen class; callers find it with
// dynamic_cast. List screens (TableScreen) reload without it.
class QXReloadable
{
public:
    virtual ~QXReloadable() = default;
    virtual void reload() = 0;
};
