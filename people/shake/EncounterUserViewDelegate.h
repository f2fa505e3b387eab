#pragma once

// Hears the buttons of the encounter card; both optional.
class EncounterUserViewDelegate
{
public:
    virtual ~EncounterUserViewDelegate() = default;

    virtual void onChatTapped() { }
    virtual void onAddFriendTapped() { }
};
