/*
 * Resolves a button's style, title and images for each control state and hands them to the style
 * for painting and sizing. lookState reduces a combined state to one look. That look is the
 * fallback for per-state styles and titles, the only key for images, and the state asked of the
 * global sheet. Every setter goes through changed(), so layouts ask for the size again and the
 * button repaints.
 */
#include "platform/framework/StyledButton.h"

#include "platform/framework/StyleSheet.h"

#include <QPainter>

StyledButton::StyledButton(QWidget* parent)
    : Control(parent)
{ }

StyledButton::StyledButton(const QString& selector, const QString& title, QWidget* parent)
    : Control(parent)
    , m_selector(selector)
{
    if (!title.isEmpty())
        m_titles.insert(ControlState::Normal, title);
}

StyledButton::~StyledButton() = default;

// Picks one flag in the order Disabled, Selected, Highlighted. For example, Selected|Highlighted
// gives Selected, and Disabled|Selected gives Disabled.
int StyledButton::lookState(int state)
{
    if (state & ControlState::Disabled)
        return ControlState::Disabled;
    if (state & ControlState::Selected)
        return ControlState::Selected;
    if (state & ControlState::Highlighted)
        return ControlState::Highlighted;
    return ControlState::Normal;
}

void StyledButton::setStylesWithSelector(const QString& selector)
{
    m_selector = selector;
    changed();
}

void StyledButton::setStyleForState(StylePtr style, int state)
{
    m_styles.insert(state, std::move(style));
    changed();
}

StylePtr StyledButton::styleForState(int state) const
{
    const int look = lookState(state);
    // Tries a style for the exact state, then one for the look, skipping null entries. Next it
    // asks the sheet's selector with the look, and last it takes the normal style, which may be
    // null.
    for (const int candidate : { state, look }) {
        if (const auto it = m_styles.constFind(candidate); it != m_styles.cend() && *it)
            return *it;
    }
    if (!m_selector.isEmpty()) {
        if (StylePtr style = StyleSheet::globalStyleSheet().styleWithSelector(m_selector, look))
            return style;
    }
    return m_styles.value(ControlState::Normal);
}

void StyledButton::setTitle(const QString& title, int state)
{
    m_titles.insert(state, title);
    changed();
}

QString StyledButton::title(int state) const
{
    if (const auto it = m_titles.constFind(state); it != m_titles.cend())
        return *it;
    return m_titles.value(lookState(state), m_titles.value(ControlState::Normal));
}

void StyledButton::setImage(const QPixmap& image, int state)
{
    m_images.insert(state, image);
    changed();
}

void StyledButton::setImageUrl(const QString& url, int state)
{
    m_imageUrls.insert(state, url);
    changed();
}

StyleContext StyledButton::contextFor(int state) const
{
    const int look = lookState(state);
    StyleContext context;
    context.text = title(state);
    // Images and URLs are keyed by the look only, unlike the title, which first tries the exact
    // state.
    context.image = m_images.value(look, m_images.value(ControlState::Normal));
    context.imageUrl = m_imageUrls.value(look, m_imageUrls.value(ControlState::Normal));
    // Taken from the raw state, so a button that is both selected and pressed still reports
    // highlighted to its parts.
    context.highlighted = (state & ControlState::Highlighted) != 0;
    return context;
}

QSizeF StyledButton::sizeThatFits(const QSizeF& size) const
{
    const StylePtr style = currentStyle();
    // Without a style the result is an invalid QSizeF, so sizeHint() gives no hint.
    return style ? style->sizeThatFits(size, contextFor(state())) : QSizeF();
}

void StyledButton::sizeToFit()
{
    resize(sizeThatFits(QSizeF()).toSize());
}

QSize StyledButton::sizeHint() const
{
    return sizeThatFits(QSizeF()).toSize();
}

QList<TextTargetSource::Target> StyledButton::textTargets() const
{
    const QString title = currentTitle();
    if (title.isEmpty())
        return {};
    return { { title, rect() } };
}

void StyledButton::changed()
{
    updateGeometry();
    update();
}

void StyledButton::paintEvent(QPaintEvent*)
{
    const StylePtr style = currentStyle();
    if (!style)
        return;
    QPainter painter(this);
    style->draw(painter, QRectF(rect()), contextFor(state()));
}
