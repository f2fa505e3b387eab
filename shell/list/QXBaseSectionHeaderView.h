#pragma once

#include "platform/framework/StyledView.h"

class Label;

// A plain section header: 320 x 30 on the list's header pattern, with the section's
// title on the left.
class QXBaseSectionHeaderView : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 30;

    explicit QXBaseSectionHeaderView(const QString& title, QWidget* parent = nullptr);
    ~QXBaseSectionHeaderView() override;

    [[nodiscard]] QString title() const;
    virtual void setTitle(const QString& title);
    [[nodiscard]] Label* titleLabel() const { return m_title; }

    /// The header's pattern background, shared with the date header.
    static void applyBackground(StyledView* view);
    /// A label as the headers draw them: left-aligned, clear, white shadow.
    [[nodiscard]] static Label* makeLabel(int fontSize, const QColor& colour, QWidget* parent);

private:
    Label* m_title = nullptr;
};
