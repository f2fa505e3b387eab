#pragma once

// What the profile's rows and its action bar ask of the screen that shows them. The
// profile screen is the one implementation; a row finds it as the first screen up
// its parents and calls it only when that screen implements this.
class ProfileActions
{
public:
    virtual ~ProfileActions() = default;

    virtual void selectAvatar() = 0;
    virtual void selectBackground() = 0;
    virtual void showProfileUpdate() = 0;
    virtual void showChattingView() = 0;
    virtual void showWallPostCompose() = 0;
    virtual void addFriend() = 0;
    virtual void acceptFriend() = 0;
    virtual void declineFriend() = 0;
    virtual void removeFriend() = 0;
    virtual void selectReportAndBlock() = 0;
    virtual void showAvatarDetail() = 0;
    virtual void reportUser() = 0;
    virtual void blockUser() = 0;

    virtual void showAlbumList() = 0;
    virtual void showFeelingsList() = 0;
    virtual void showActivitiesList() = 0;
    virtual void showFriendsList() = 0;
    virtual void showFootprints() = 0;
    virtual void showVisitersList() = 0;
};
