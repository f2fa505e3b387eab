#pragma once

class Label;
class QWidget;

// The two labels every menu row shows: the light 14-point name, bottom-aligned over the
// row's middle, and the 10-point description under it, both one line with the end cut.
class QXMenuCellLabels final
{
public:
    QXMenuCellLabels() = delete;

    [[nodiscard]] static Label* nameLabel(QWidget* parent);
    [[nodiscard]] static Label* descLabel(QWidget* parent);
};
