#pragma once

#include "platform/framework/Style.h"
#include "platform/kit/Control.h"
#include "platform/kit/TextTargetSource.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// A button drawn by a style per state: from a selector name of the global sheet
// (ending in ":", asked for with the state) or from styles set per state. The title
// and image per state feed the style's text and image parts. A state without its own
// style or title uses the normal one; while both selected and highlighted the
// selected look wins, so a pressed selected tab does not flicker.
class StyledButton : public Control, public TextTargetSource
{
    Q_OBJECT

public:
    explicit StyledButton(QWidget* parent = nullptr);
    StyledButton(const QString& selector, const QString& title, QWidget* parent = nullptr);
    ~StyledButton() override;

    /// Takes every state's style from the global sheet's `selector`.
    void setStylesWithSelector(const QString& selector);
    [[nodiscard]] QString selector() const { return m_selector; }

    /// A style for one state, taking precedence over the selector.
    void setStyleForState(StylePtr style, int state = ControlState::Normal);
    /// The style drawn in `state`.
    [[nodiscard]] StylePtr styleForState(int state) const;
    [[nodiscard]] StylePtr currentStyle() const { return styleForState(state()); }

    void setTitle(const QString& title, int state = ControlState::Normal);
    [[nodiscard]] QString title(int state = ControlState::Normal) const;
    [[nodiscard]] QString currentTitle() const { return title(state()); }

    /// An image for the style's image part without a name: a pixmap, or a bundle URL.
    void setImage(const QPixmap& image, int state = ControlState::Normal);
    void setImageUrl(const QString& url, int state = ControlState::Normal);

    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QList<Target> textTargets() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The single state a look is chosen by.
    [[nodiscard]] static int lookState(int state);
    [[nodiscard]] StyleContext contextFor(int state) const;
    void changed();

    QString m_selector;
    QHash<int, StylePtr> m_styles;
    QHash<int, QString> m_titles;
    QHash<int, QPixmap> m_images;
    QHash<int, QString> m_imageUrls;
};
