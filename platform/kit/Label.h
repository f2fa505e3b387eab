#pragma once

#include "platform/kit/TextPainter.h"
#include "platform/kit/TextTargetSource.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

// A read-only text: font, colour (another while highlighted), shadow, alignment (the
// vertical flag places the text block; default centred), line breaking and a line limit
// (1 by default, 0 = none). A label is transparent unless given a background colour, and
// passes mouse events through to what lies below it. The font is the widget's font
// (QWidget::setFont), the system face at 17 pixels unless set.
class Label : public QWidget, public TextTargetSource
{
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
    ~Label() override;

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    /// Shows `text` as laid out already in `layout` (made with this label's attributes
    /// for a width at least the label's): a list row that keeps its rows' layouts has
    /// them drawn without laying the text out again.
    void setText(const QString& text, const TextPainter::Layout& layout);

    [[nodiscard]] QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    [[nodiscard]] QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor& color);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    [[nodiscard]] QColor shadowColor() const { return m_shadow.color; }
    void setShadowColor(const QColor& color);
    [[nodiscard]] QPointF shadowOffset() const { return m_shadow.offset; }
    void setShadowOffset(const QPointF& offset);
    [[nodiscard]] Qt::Alignment alignment() const { return m_attributes.alignment; }
    void setAlignment(Qt::Alignment alignment);
    [[nodiscard]] LineBreakMode lineBreakMode() const { return m_attributes.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    [[nodiscard]] int numberOfLines() const { return m_attributes.numberOfLines; }
    void setNumberOfLines(int lines);
    /// A one-line text shrinks down to this pixel size to fit; 0 = never.
    [[nodiscard]] int minimumFontSize() const { return m_attributes.minimumFontSize; }
    void setMinimumFontSize(int pixelSize);
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    [[nodiscard]] TextPainter::Attributes attributes() const { return m_attributes; }

    /// The size the text needs within `size` (a zero or negative width is unlimited).
    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size) const;
    /// Resizes to the text: multi-line labels keep their width and take the height needed.
    void sizeToFit();
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QList<Target> textTargets() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void changed();
    [[nodiscard]] const TextPainter::Layout& layoutForSize() const;

    QString m_text;
    // The text laid out for m_layoutFor (the label's size when it was drawn), or given
    // by setText(text, layout): then it holds for any size it fits in.
    mutable std::optional<TextPainter::Layout> m_layout;
    mutable QSize m_layoutFor;
    mutable bool m_layoutGiven = false;
    TextPainter::Attributes m_attributes;
    QColor m_textColor = Qt::black;
    QColor m_highlightedTextColor;
    TextPainter::Shadow m_shadow { QColor(), QPointF(0, -1) };
    QColor m_backgroundColor;
    bool m_highlighted = false;
};
