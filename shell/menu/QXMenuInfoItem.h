#pragma once

#include "platform/framework/table/TableSubtitleItem.h"

#include <memory>

// The menu's profile row: the member's nickname, signature and avatar, leading to the
// member's own profile.
class QXMenuInfoItem final : public TableSubtitleItem
{
public:
    QXMenuInfoItem();
    ~QXMenuInfoItem() override;
};

using QXMenuInfoItemPtr = std::shared_ptr<QXMenuInfoItem>;
