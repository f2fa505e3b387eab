#pragma once

#include "people/friends/UserButtonRowCell.h"

// One blocked user, with the button that lifts the block at the right. The button
// tells the first screen up the parents when it is the block list.
class BlockListCell final : public UserButtonRowCell
{
    Q_OBJECT

public:
    explicit BlockListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~BlockListCell() override;

    /// The button's tap: the screen showing the row lifts the block of its user.
    void dismissBlock();

    [[nodiscard]] Button* dismissBlockButton() const { return button(); }

protected:
    void buttonTapped() override { dismissBlock(); }
};
