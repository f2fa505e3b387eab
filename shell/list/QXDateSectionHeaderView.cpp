#include "shell/list/QXDateSectionHeaderView.h"

#include "platform/kit/IcuDateFormat.h"
#include "platform/kit/Label.h"
#include "shell/list/QXBaseSectionHeaderView.h"

#include <QTimeZone>
#include <QtMath>

namespace {

const QColor kDayColour(70, 70, 70);
const QColor kYearMonthColour(150, 150, 150);
constexpr int kLabelGap = 5;

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

//   +------------------------------------------------+  320 x 30, "listSectionBG.png"
//   | 28  星期五  2012年12月                          |  day 18, weekday 17, year-month 12
//   +------------------------------------------------+
QXDateSectionHeaderView::QXDateSectionHeaderView(const QString& title, QWidget* parent)
    : StyledView(parent)
    , m_date(dateForTitle(title))
{
    resize(QXBaseSectionHeaderView::kWidth, QXBaseSectionHeaderView::kHeight);
    QXBaseSectionHeaderView::applyBackground(this);

    m_dayLabel = QXBaseSectionHeaderView::makeLabel(18, kDayColour, this);
    m_weekLabel = QXBaseSectionHeaderView::makeLabel(17, kDayColour, this);
    m_yearMonthLabel = QXBaseSectionHeaderView::makeLabel(12, kYearMonthColour, this);
    if (m_date.isValid()) {
        // Calendar year ("y"), not the week-based one: 31 December stays in its year.
        m_dayLabel->setText(IcuDateFormat(QStringLiteral("d")).format(m_date));
        m_weekLabel->setText(IcuDateFormat(QStringLiteral("EEEE")).format(m_date));
        m_yearMonthLabel->setText(IcuDateFormat(QStringLiteral("yyyy'年'M'月'")).format(m_date));
    }
    layoutLabels();
}

QXDateSectionHeaderView::~QXDateSectionHeaderView() = default;

QDateTime QXDateSectionHeaderView::dateForTitle(const QString& title)
{
    bool ok = false;
    const double seconds = title.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return referenceDate().addMSecs(qint64(seconds * 1000.0));
}

void QXDateSectionHeaderView::setTitle(const QString&)
{ }

void QXDateSectionHeaderView::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    layoutLabels();
}

// The three texts side by side from x 10, each as wide as it needs, so they never
// draw over one another.
void QXDateSectionHeaderView::layoutLabels()
{
    int x = 10;
    for (Label* label : { m_dayLabel, m_weekLabel, m_yearMonthLabel }) {
        const int width = qCeil(label->sizeThatFits(QSizeF(0, 25)).width());
        label->setGeometry(x, 2, width, 25);
        x += width + kLabelGap;
    }
}
