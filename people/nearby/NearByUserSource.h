#pragma once

#include "people/nearby/NearbyUsersModel.h"

// The nearby grid's users, 24 a page (six rows of four), as a photo source: the grid
// asks it how many users there are and which user stands at an index.
class NearByUserSource final : public NearbyUsersModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 24;

    explicit NearByUserSource(int type, QObject* parent = nullptr);
    ~NearByUserSource() override;

    /// The count the server gave.
    [[nodiscard]] int numberOfPhotos() const { return maxUserCount(); }
    /// The index of the last user loaded; -1 with none.
    [[nodiscard]] int maxPhotoIndex() const { return int(users().size()) - 1; }
    /// The user at `index`, or null past the loaded ones.
    [[nodiscard]] NearByUserPtr photoAtIndex(int index) const;

protected:
    /// Every user held learns its place in the grid.
    void didReadPage(const QList<NearByUserPtr>& page) override;
};
