/*
 * Builds the day header. The section title is parsed as seconds after 1 January 2001 00:00 UTC,
 * and the resulting date fills three labels that use the plain header's label style on its shared
 * background. layoutLabels() sizes each label to its text, places day and weekday from the left
 * and puts year-month flush right; it runs again on every resize. A title that is not a number
 * leaves the date invalid and all three labels empty.
 */
#include "shell/list/QXDateSectionHeaderView.h"

#include "platform/kit/IcuDateFormat.h"
#include "platform/kit/Label.h"
#include "shell/list/QXBaseSectionHeaderView.h"

#include <QTimeZone>

namespace {

const QColor kDayColour(70, 70, 70);
const QColor kYearMonthColour(150, 150, 150);
constexpr int kDayLeft = 10;
constexpr int kWeekGap = 3;
constexpr int kYearMonthRight = 310;
constexpr int kMiddle = 15;

QDateTime referenceDate()
{
    // The epoch that titles count from: a value of 0 seconds is midnight UTC on this day.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

//   +------------------------------------------------+  320 x 30, "listSectionBG.png"
//   | 28 星期五                            2012年12月 |  day 18, weekday 17, year-month 12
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
    // Fractions survive to the millisecond, and the cast truncates the rest. For example, "86400"
    // gives 2 January 2001 00:00 UTC, and a negative value lands before the reference day.
    return referenceDate().addMSecs(qint64(seconds * 1000.0));
}

void QXDateSectionHeaderView::setTitle(const QString&)
{ }

void QXDateSectionHeaderView::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    layoutLabels();
}

//   10 |day|3|weekday|            |year-month| 310     each sized to its text, centred at y 15
void QXDateSectionHeaderView::layoutLabels()
{
    for (Label* label : { m_dayLabel, m_weekLabel, m_yearMonthLabel })
        label->sizeToFit();
    // Centres each label on y 15 using integer division; a 21-pt label gets top 15 - 10 = 5.
    const auto top = [](const Label* label) { return kMiddle - label->height() / 2; };
    m_dayLabel->move(kDayLeft, top(m_dayLabel));
    m_weekLabel->move(m_dayLabel->x() + m_dayLabel->width() + kWeekGap, top(m_weekLabel));
    m_yearMonthLabel->move(kYearMonthRight - m_yearMonthLabel->width(), top(m_yearMonthLabel));
}
