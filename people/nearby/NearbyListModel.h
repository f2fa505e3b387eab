#pragma once

#include "people/nearby/NearbyUsersModel.h"

// The nearby list's users, 25 a page, with the fields a list row shows (tags, login
// time, authentication).
class NearbyListModel final : public NearbyUsersModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    explicit NearbyListModel(int type, QObject* parent = nullptr);
    ~NearbyListModel() override;
};
