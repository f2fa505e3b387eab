#pragma once

#include "platform/kit/Control.h"

#include <QPointer>

// The rounded, shadowed frame that holds avatars and thumbnails. Callers put their image
// views into contentView() (it always fills the button) and listen to the control's
// taps. Three sizes take a frame picture laid over the content, whose rounded corners
// and shadow are drawn in (35 x 35, 50 x 50, 75 x 50); any other size gets a rounded,
// grey-bordered content view and a soft shadow (shadowView()). The content dims while a
// finger is on the button.
class QXConatinerButton : public Control
{
    Q_OBJECT

public:
    static constexpr qreal kPressedAlpha = 0.6;
    static constexpr qreal kCornerRadius = 3;

    explicit QXConatinerButton(const QRect& frame, QWidget* parent = nullptr);
    ~QXConatinerButton() override;

    [[nodiscard]] QWidget* contentView() const { return m_contentView; }
    /// Null for the sizes that take a frame picture.
    [[nodiscard]] QWidget* shadowView() const { return m_shadowView; }
    /// The frame picture over the content, or null.
    [[nodiscard]] QWidget* maskView() const { return m_maskView; }

    /// The frame picture for a button of `size`; empty for sizes without one.
    [[nodiscard]] static QString maskImageForSize(const QSize& size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupMask(const QString& image);
    void setupBorderAndShadow();
    void setDimmed(bool dimmed);

    QWidget* m_contentView = nullptr;
    QWidget* m_borderView = nullptr;
    QWidget* m_shadowView = nullptr;
    QWidget* m_maskView = nullptr;
};
