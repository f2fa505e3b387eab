#pragma once

#include "platform/framework/Style.h"
#include "platform/kit/TextTargetSource.h"

#include <QPixmap>
#include <QWidget>

// A widget drawn by a style: the style's fills and images behind, its text part showing
// the view's text, its content part the view's own content (drawContent()).
class StyledView : public QWidget, public TextTargetSource
{
    Q_OBJECT

public:
    explicit StyledView(QWidget* parent = nullptr);
    ~StyledView() override;

    [[nodiscard]] StylePtr viewStyle() const { return m_style; }
    void setViewStyle(StylePtr style);
    /// Takes the style `name` from the global sheet (state 0); unknown names draw nothing.
    void setStyleName(const QString& name);
    [[nodiscard]] QString styleName() const { return m_styleName; }

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    /// The image an image part without a name shows.
    [[nodiscard]] QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    [[nodiscard]] QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString& url);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QList<Target> textTargets() const override;

protected:
    /// The view's own content, for the style's content part.
    virtual void drawContent(QPainter& painter, const QRectF& rect);
    [[nodiscard]] virtual QSizeF contentSize() const { return {}; }
    [[nodiscard]] StyleContext styleContext();
    void paintEvent(QPaintEvent* event) override;

private:
    StylePtr m_style;
    QString m_styleName;
    QString m_text;
    QPixmap m_image;
    QString m_imageUrl;
    bool m_highlighted = false;
};
