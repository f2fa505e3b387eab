/*
 * A work-type picker. The names load from a property list at construction, a read-only field shows
 * the current choice, and a one-column wheel slides up from below the screen once the screen
 * appears. The current WorkType is seeded from the delegate, replaced whenever the wheel settles
 * on a row, and written back by saveChanges. applyWork pushes it into the field and the wheel. It
 * runs from setDelegate and from viewDidLoad, because either can come first. Saving slides the
 * wheel away and pops the screen.
 */
#include "account/authent/QXWorkViewController.h"

#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXAuthentViews.h"
#include "account/authent/QXRectedTextField.h"
#include "platform/device/PropertyList.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/PickerView.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

const QRect kWorkFieldFrame(10, 14, 300, 35);
const QRect kWorkInnerTextFrame(10, 10, 280, 15);
// Each row of the wheel: a 300 x 40 view with the name from 35 in, bold 18.
const QSize kWorkRowSize(300, 40);
const QRect kWorkRowLabelFrame(35, 0, 280, 40);
constexpr int kWorkRowFontSize = 18;
constexpr int kPickerHeight = PickerView::kDefaultHeight;

} // namespace

QXWorkViewController::QXWorkViewController(QXAuthentFinishViewController* delegate, QWidget* parent)
    : QXViewController(parent)
    , m_dataSource(loadWorkTypes())
{
    setTitle(kTitle);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &QXWorkViewController::saveChanges));
    setDelegate(delegate);
}

QXWorkViewController::~QXWorkViewController() = default;

QString QXWorkViewController::bundlePlistPath()
{
    return ImageLoader::resourceRoot() + QStringLiteral("/plists/") + kPlistName;
}

QStringList QXWorkViewController::loadWorkTypes(const QString& path)
{
    const PropertyList::Result read = PropertyList::readFile(path);
    // A read failure is logged and gives an empty list, so the wheel has no rows and
    // pickerDidSelectRow takes none.
    if (!read.ok()) {
        qWarning("QXWorkViewController: cannot read the work types: %s", qPrintable(read.error));
        return {};
    }
    QStringList names;
    // Every entry takes a row, whatever its type, so each name keeps its position in the file.
    for (const QVariant& entry : read.value->toList())
        names.append(entry.toString());
    return names;
}

void QXWorkViewController::setDelegate(QXAuthentFinishViewController* delegate)
{
    m_delegate = delegate;
    // A null delegate leaves m_work as it was.
    if (!m_delegate)
        return;
    m_work = WorkType { m_delegate->workType(), m_delegate->workName() };
    // Not picked on this visit yet: start on the row of the name shown, if it is one.
    if (!m_work.isChosen())
        m_work.index = int(m_dataSource.indexOf(m_work.work));
    applyWork();
}

void QXWorkViewController::applyWork()
{
    if (m_workField)
        m_workField->setText(m_work.work);
    // The range check keeps an unchosen or out-of-list index from reaching the wheel; the field
    // still shows the name.
    if (m_workPickerView && m_work.index >= 0 && m_work.index < m_dataSource.size())
        m_workPickerView->selectRow(m_work.index, 0, false);
}

void QXWorkViewController::viewDidLoad()
{
    QXAuthentViews::setGrayBackground(this);
    m_workField = new QXRectedTextField(kWorkFieldFrame, kWorkInnerTextFrame, this);
    m_workField->setPlaceholderText(QStringLiteral("请选择工作类型"));
    // Read-only and without focus, so no keyboard opens and only the wheel changes the text.
    m_workField->setReadOnly(true);
    m_workField->setFocusPolicy(Qt::NoFocus);
    m_workField->setClearButtonEnabled(false);

    m_workPickerView = new PickerView(this);
    m_workPickerView->setNumberOfComponents(1);
    m_workPickerView->setRowView(
        { kWorkRowSize, kWorkRowLabelFrame, Fonts::boldSystem(kWorkRowFontSize) });
    m_workPickerView->setRows(0, m_dataSource);
    // Placed just below the screen, hidden, so viewDidAppear can slide it up.
    m_workPickerView->setGeometry(pickerFrame(false));
    // The lambda drops the component, since the wheel has just one.
    connect(m_workPickerView, &PickerView::rowSelected, this,
        [this](int row, int) { pickerDidSelectRow(row); });
    applyWork();
}

void QXWorkViewController::viewDidAppear(bool animated)
{
    QXViewController::viewDidAppear(animated);
    // The wheel slides in once the screen has its size.
    if (!m_pickerShown)
        showPickerView();
}

void QXWorkViewController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    if (!m_workPickerView)
        return;
    // Any slide is ended first, so a later animation frame cannot overwrite the new geometry; the
    // wheel then jumps to its resting frame for the current shown state.
    Animator::finishAll(m_workPickerView);
    m_workPickerView->setGeometry(pickerFrame(m_pickerShown));
}

QRect QXWorkViewController::pickerFrame(bool shown) const
{
    // Shown, the wheel rests on the screen's bottom edge; hidden, just below it.
    const int top = shown ? height() - kPickerHeight : height();
    return QRect(0, top, width(), kPickerHeight);
}

void QXWorkViewController::showPickerView()
{
    // The flag is set before the animation, so a resize during the slide already places the wheel
    // at its shown frame.
    m_pickerShown = true;
    if (m_workPickerView)
        Animator::setGeometry(
            m_workPickerView, pickerFrame(true), AnimationOptions::lasting(kSlideMs));
}

void QXWorkViewController::dismissPickerView()
{
    m_pickerShown = false;
    if (m_workPickerView)
        Animator::setGeometry(
            m_workPickerView, pickerFrame(false), AnimationOptions::lasting(kSlideMs));
}

void QXWorkViewController::pickerDidSelectRow(int row)
{
    // Rows outside the list are ignored, which means every row when the list is empty.
    if (row < 0 || row >= m_dataSource.size())
        return;
    m_work = WorkType { row, m_dataSource.at(row) };
    if (m_workField)
        m_workField->setText(m_work.work);
}

void QXWorkViewController::saveChanges()
{
    // Nothing named yet: the row resting in the wheel's band is the member's choice.
    if (!m_work.isChosen() && m_work.work.isEmpty() && m_workPickerView)
        pickerDidSelectRow(m_workPickerView->selectedRow(0));
    // An unchosen work is not sent, so the delegate keeps what it had.
    if (m_delegate && m_work.isChosen()) {
        m_delegate->setWork(m_work);
        m_delegate->reloadData();
    }
    // The wheel slides away while the stack pops.
    dismissPickerView();
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}
