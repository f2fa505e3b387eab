#pragma once

#include "platform/framework/StyledView.h"

#include <QDateTime>

class Label;

// A section header for lists grouped by day. The section title is the day as seconds
// since 1 January 2001 00:00 UTC, written as decimal text; the header shows the day of
// the month, the weekday, and the year and month, in the app's locale and time zone.
// A header is made once per title, so setTitle() changes nothing.
class QXDateSectionHeaderView : public StyledView
{
    Q_OBJECT

public:
    explicit QXDateSectionHeaderView(const QString& title, QWidget* parent = nullptr);
    ~QXDateSectionHeaderView() override;

    /// The date a title stands for (invalid for a title that is not a number).
    [[nodiscard]] static QDateTime dateForTitle(const QString& title);

    [[nodiscard]] QDateTime date() const { return m_date; }
    [[nodiscard]] Label* dayLabel() const { return m_dayLabel; }
    [[nodiscard]] Label* weekLabel() const { return m_weekLabel; }
    [[nodiscard]] Label* yearMonthLabel() const { return m_yearMonthLabel; }

    void setTitle(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLabels();

    QDateTime m_date;
    Label* m_dayLabel = nullptr;
    Label* m_weekLabel = nullptr;
    Label* m_yearMonthLabel = nullptr;
};
