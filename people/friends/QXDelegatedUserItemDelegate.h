#pragma once

#include <memory>

class QXDelegatedUserItem;

// Hears the add button of a delegated user's row.
class QXDelegatedUserItemDelegate
{
public:
    virtual ~QXDelegatedUserItemDelegate() = default;

    /// The add button of `item`'s row was pressed. Nothing by default.
    virtual void addUser(const std::shared_ptr<QXDelegatedUserItem>& item) { }
};
