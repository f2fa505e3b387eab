/*
 * Builds the plain section header, a 320 x 30 view filled with the "listSectionBG.png" pattern,
 * with one 12-pt dark grey title label. applyBackground() and makeLabel() are static, so the date
 * header can reuse the same background and label look. title() and setTitle() read and write that
 * label directly.
 */
#include "shell/list/QXBaseSectionHeaderView.h"

#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/Style.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

//   +------------------------------------------------+  320 x 30, "listSectionBG.png"
//   | title (10, 2, 310, 25)                         |
//   +------------------------------------------------+
QXBaseSectionHeaderView::QXBaseSectionHeaderView(const QString& title, QWidget* parent)
    : StyledView(parent)
{
    resize(kWidth, kHeight);
    applyBackground(this);
    m_title = makeLabel(12, QColor(70, 70, 70), this);
    m_title->setText(title);
}

QXBaseSectionHeaderView::~QXBaseSectionHeaderView() = default;

QString QXBaseSectionHeaderView::title() const
{
    return m_title->text();
}

void QXBaseSectionHeaderView::setTitle(const QString& title)
{
    m_title->setText(title);
}

void QXBaseSectionHeaderView::applyBackground(StyledView* view)
{
    // Each call builds a new Style that holds only the pattern fill and hands it over as a shared
    // const pointer.
    view->setViewStyle(std::make_shared<const Style>(
        Style().then(SolidFillStyle::pattern(QStringLiteral("listSectionBG.png")))));
}

Label* QXBaseSectionHeaderView::makeLabel(int fontSize, const QColor& colour, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setGeometry(10, 2, 310, 25);
    label->setFont(Fonts::system(fontSize));
    label->setTextColor(colour);
    // An invalid QColor as the background leaves the label clear, so the header pattern shows
    // through behind the text.
    label->setBackgroundColor(QColor());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QPointF(1, 1));
    return label;
}
