#pragma once

#include "platform/kit/Control.h"
#include "platform/kit/StretchableImage.h"
#include "platform/kit/TextTargetSource.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMarginsF>
#include <QPixmap>
#include <QString>

// A push button drawn from per-state parts: a background image (stretchable), an image
// and a title with its colour and shadow colour. A state without its own part uses the
// normal state's. Without a highlighted image the images are darkened while the button
// is highlighted; a disabled button without disabled parts is drawn faded.
//
//   +--------------------------------------+  background image fills the bounds
//   | contentEdgeInsets                    |
//   |   [image] [title]  centred together  |  each moved by its own edge insets
//   +--------------------------------------+
class Button : public Control, public TextTargetSource
{
    Q_OBJECT

public:
    explicit Button(QWidget* parent = nullptr);
    ~Button() override;

    void setTitle(const QString& title, int state = ControlState::Normal);
    [[nodiscard]] QString title(int state = ControlState::Normal) const;
    void setTitleColor(const QColor& color, int state = ControlState::Normal);
    [[nodiscard]] QColor titleColor(int state = ControlState::Normal) const;
    void setTitleShadowColor(const QColor& color, int state = ControlState::Normal);
    [[nodiscard]] QColor titleShadowColor(int state = ControlState::Normal) const;
    void setImage(const QPixmap& image, int state = ControlState::Normal);
    [[nodiscard]] QPixmap image(int state = ControlState::Normal) const;
    void setBackgroundImage(const StretchableImage& image, int state = ControlState::Normal);
    [[nodiscard]] StretchableImage backgroundImage(int state = ControlState::Normal) const;

    /// The parts shown now, for the current state.
    [[nodiscard]] QString currentTitle() const { return title(state()); }
    [[nodiscard]] QColor currentTitleColor() const { return titleColor(state()); }
    [[nodiscard]] QPixmap currentImage() const { return image(state()); }
    [[nodiscard]] StretchableImage currentBackgroundImage() const
    {
        return backgroundImage(state());
    }

    [[nodiscard]] QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    [[nodiscard]] QPointF titleShadowOffset() const { return m_titleShadowOffset; }
    void setTitleShadowOffset(const QPointF& offset);

    [[nodiscard]] QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const QMarginsF& insets);
    [[nodiscard]] QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMarginsF& insets);
    [[nodiscard]] QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMarginsF& insets);
    /// Where image and title sit in the content rectangle (default: centred).
    [[nodiscard]] Qt::Alignment contentAlignment() const { return m_contentAlignment; }
    void setContentAlignment(Qt::Alignment alignment);

    [[nodiscard]] bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    [[nodiscard]] bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    /// Frames of the title and image for the current state, in the button's coordinates.
    [[nodiscard]] QRectF titleRect() const;
    [[nodiscard]] QRectF imageRect() const;

    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QList<Target> textTargets() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <class T> [[nodiscard]] T lookUp(const QHash<int, T>& values, int state) const;
    [[nodiscard]] bool hasOwn(int flag) const;
    [[nodiscard]] QSizeF titleSize() const;
    void layoutContent(QRectF* imageRect, QRectF* titleRect) const;
    void changed();

    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, QColor> m_titleShadowColors;
    QHash<int, QPixmap> m_images;
    QHash<int, StretchableImage> m_backgroundImages;
    QFont m_titleFont;
    QPointF m_titleShadowOffset;
    QMarginsF m_contentInsets;
    QMarginsF m_titleInsets;
    QMarginsF m_imageInsets;
    Qt::Alignment m_contentAlignment = Qt::AlignCenter;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    QColor m_backgroundColor;
};
