#pragma once

class ProfileActions;
class QWidget;

// How a profile row reaches its screen: the first screen up the row's parents, when
// that screen answers ProfileActions; null otherwise (a row shown anywhere else does
// nothing when touched).
class ProfileActionsFinder final
{
public:
    ProfileActionsFinder() = delete;

    [[nodiscard]] static ProfileActions* forView(const QWidget* view);
};
