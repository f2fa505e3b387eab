#pragma once

#include "platform/kit/Button.h"

class Label;
class StyledView;

// A button showing a short text at its left with an icon right after it (3 points
// on), both centred vertically:
//
//   +--------------------------------+
//   | label text |3| [icon]          |
//   +--------------------------------+
class QXImageButton final : public Button
{
    Q_OBJECT

public:
    static constexpr int kIconGap = 3;

    explicit QXImageButton(const QRect& frame, QWidget* parent = nullptr);
    ~QXImageButton() override;

    /// Sets the text; the label becomes as wide as the text and the icon follows it.
    void setTitle(const QString& title);
    /// Sets the icon and its size in points.
    void setImage(const QPixmap& image, const QSizeF& size);

    [[nodiscard]] Label* label() const { return m_label; }
    [[nodiscard]] StyledView* icon() const { return m_icon; }

private:
    Label* m_label;
    StyledView* m_icon;
};
