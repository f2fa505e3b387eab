/*
 * Runs a modal screen for the event's start and duration. It has two button rows whose titles
 * follow a date picker and a day wheel, and only one of the two pickers is slid up at the bottom
 * at a time. The constructor titles the buttons from the given start and end, and viewDidLoad
 * builds the pickers, so submit reports a result only once the view has loaded. Submit and cancel
 * each dismiss the screen, and m_closing makes both ignore any call after the first one.
 */
#include "publishing/event/QXEventCalendarPicker.h"

#include "core/model/QXUtilities.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Clock.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/PickerView.h"
#include "publishing/event/QXLimitTimeDataSource.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/base/QXTableControlItem.h"
#include "shell/style/QXBarButtonItem.h"

#include <cstdlib>

namespace {

// Seconds in a day, used to turn the start-to-end span into whole days and back again.
constexpr qint64 kDay = 86400;

StyledButton* timeButton()
{
    auto* button = new StyledButton();
    button->setStylesWithSelector(QStringLiteral("timeButton:"));
    button->resize(200, 44);
    return button;
}

} // namespace

QXEventCalendarPicker::QXEventCalendarPicker(
    const QDateTime& startTime, const QDateTime& endTime, QWidget* parent)
    : QXTableViewController(parent)
    , m_startTime(startTime)
    , m_endTime(endTime)
{
    setTitle(QStringLiteral("选择时间"));
    setTableViewStyle(TableView::Style::Grouped);
    setLeftBarItem(new QXBarButtonItem(QXBarButtonKindBack, this, &QXEventCalendarPicker::cancel));
    setRightBarItem(new QXBarButtonItem(QXBarButtonKindDone, this, &QXEventCalendarPicker::submit));
    setupButtons();
}

QXEventCalendarPicker::~QXEventCalendarPicker() = default;

void QXEventCalendarPicker::setupButtons()
{
    m_starttimeButton = timeButton();
    m_starttimeButton->setTitle(QXUtilities::formaterDateString(m_startTime, kStartFormat));
    m_starttimeButton->addAction(ControlEvent::TouchUpInside, this, [this] { onTimeTapped(0); });
    // This gives the whole days between start and end, truncated and made positive: 7 days 5 hours
    // gives 7, and an end before the start still counts its distance.
    const qint64 days = std::llabs(m_startTime.secsTo(m_endTime) / kDay);
    m_limittimeButton = timeButton();
    m_limittimeButton->setTitle(QXLimitTimeDataSource::titleForDays(days));
    m_limittimeButton->addAction(ControlEvent::TouchUpInside, this, [this] { onTimeTapped(1); });
}

void QXEventCalendarPicker::createModel()
{
    const TableSection section { QString(),
        { QXTableControlItem::itemWithCaption(QStringLiteral("开始时间"), m_starttimeButton, true),
            QXTableControlItem::itemWithCaption(
                QStringLiteral("活动期限"), m_limittimeButton, true) } };
    setDataSource(new QXSectionDataSource({ section }));
}

void QXEventCalendarPicker::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    // The two rows and the pickers below them stand still.
    tableView()->setScrollEnabled(false);
    setupPickers();
}

void QXEventCalendarPicker::setupPickers()
{
    const QDateTime now = Clock::now();
    m_startTimePicker = new DatePicker(this);
    // The range is counted from the moment the view loads, not from when the screen was
    // constructed.
    m_startTimePicker->setRange(now.addSecs(kMinimumLeadSeconds), now.addSecs(kMaximumLeadSeconds));
    // A start that has come too close (or passed) is moved to the earliest allowed.
    m_startTimePicker->setDate(m_startTime);
    // Reading the date back titles the button with what the picker really holds, not with
    // m_startTime.
    didSelectedStartTime(m_startTimePicker->date());
    connect(m_startTimePicker, &DatePicker::dateChanged, this,
        &QXEventCalendarPicker::didSelectedStartTime);

    m_limitTimePicker = new PickerView(this);
    QXLimitTimeDataSource::fillWheel(*m_limitTimePicker);
    const qint64 days = std::llabs(m_startTime.secsTo(m_endTime) / kDay);
    // The wheel opens, in component 0, on the row that rowForDays gives for the current span.
    m_limitTimePicker->selectRow(QXLimitTimeDataSource::rowForDays(days), 0);
    connect(m_limitTimePicker, &PickerView::rowSelected, this,
        [this](int row, int) { didSelectedLimitTime(row); });

    // The wheel waits behind; the start picker slides in over it.
    m_limitTimePicker->setGeometry(pickerFrame(true));
    m_limitTimePicker->hide();
    m_startTimePicker->setGeometry(pickerFrame(false));
    m_startTimePicker->show();
    m_startTimePicker->raise();
    Animator::setGeometry(
        m_startTimePicker, pickerFrame(true), AnimationOptions::lasting(kSlideMs));
}

QRect QXEventCalendarPicker::pickerFrame(bool shown) const
{
    // Shown means resting on the bottom edge, and hidden means just below it: with a screen 480
    // high, the frame's top is 264 when shown and 480 when hidden.
    return QRect(0, shown ? height() - kPickerHeight : height(), width(), kPickerHeight);
}

void QXEventCalendarPicker::resizeEvent(QResizeEvent* event)
{
    QXTableViewController::resizeEvent(event);
    for (QWidget* picker :
        { static_cast<QWidget*>(m_startTimePicker), static_cast<QWidget*>(m_limitTimePicker) }) {
        if (!picker)
            continue;
        // A slide started before the screen had its size would end at the old bottom.
        Animator::finishAll(picker);
        // Hidden pickers keep their off-screen frame until onTimeTapped places them.
        if (!picker->isHidden())
            picker->setGeometry(pickerFrame(true));
    }
}

void QXEventCalendarPicker::onTimeTapped(int tag)
{
    // Tag 1 is the duration row; any other tag is the start row.
    QWidget* shown = tag == 1 ? static_cast<QWidget*>(m_limitTimePicker) : m_startTimePicker;
    QWidget* other = tag == 1 ? static_cast<QWidget*>(m_startTimePicker) : m_limitTimePicker;
    // A picker that is already showing stays put, so a repeated tap starts no animation.
    if (!shown || !shown->isHidden())
        return;
    shown->setGeometry(pickerFrame(false));
    shown->show();
    shown->raise();
    Animator::setGeometry(
        other, pickerFrame(false), AnimationOptions::lasting(kSlideMs, [other] { other->hide(); }));
    Animator::setGeometry(shown, pickerFrame(true), AnimationOptions::lasting(kSlideMs));
}

void QXEventCalendarPicker::didSelectedStartTime(const QDateTime& date)
{
    m_starttimeButton->setTitle(QXUtilities::formaterDateString(date, kStartFormat));
}

void QXEventCalendarPicker::didSelectedLimitTime(int row)
{
    m_limittimeButton->setTitle(
        QXLimitTimeDataSource::titleForDays(QXLimitTimeDataSource::daysForRow(row)));
}

void QXEventCalendarPicker::submit()
{
    if (m_closing)
        return;
    m_closing = true;
    if (QXEventCalendarPickerDelegate* d = delegate(); d && m_startTimePicker) {
        const QDateTime start = m_startTimePicker->date();
        // The end is the start plus the chosen whole days; for example, the row for 7 days gives
        // start + 604800 s.
        const int days = QXLimitTimeDataSource::daysForRow(m_limitTimePicker->selectedRow(0));
        d->calendarDidSelected(start, start.addSecs(days * kDay));
    }
    // Dismissal is animated, and m_closing keeps a second tap of either bar button from reporting
    // or dismissing again.
    ModalPresenter::dismissModal(this, true);
}

void QXEventCalendarPicker::cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    ModalPresenter::dismissModal(this, true);
}
