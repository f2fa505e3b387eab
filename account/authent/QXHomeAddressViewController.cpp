/*
 * Home-city screen: a read-only field shows the delegate's home address. A QXLocateView picker
 * comes up on the first appearance and on each mouse release over the field. A city counts only
 * when the picker answers with its locate button and gives a non-empty city. saveChanges writes
 * that confirmed city into the delegate, reloads it, and pops the screen. Both the delegate and
 * the picker are held by QPointer, so either one may go away first. At most one picker exists at a
 * time.
 */
#include "account/authent/QXHomeAddressViewController.h"

#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXAuthentViews.h"
#include "account/authent/QXRectedTextField.h"
#include "core/location/QXLocateView.h"
#include "platform/kit/NavigationStack.h"
#include "shell/style/QXBarButtonItem.h"

#include <QMouseEvent>

namespace {

const QRect kAddressFieldFrame(10, 14, 300, 35);
const QRect kInnerTextFrame(10, 10, 280, 15);

} // namespace

QXHomeAddressViewController::QXHomeAddressViewController(
    QXAuthentFinishViewController* delegate, QWidget* parent)
    : QXViewController(parent)
{
    setTitle(kTitle);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &QXHomeAddressViewController::saveChanges));
    // The field does not exist yet, so setDelegate only stores the delegate; viewDidLoad fills the
    // field.
    setDelegate(delegate);
}

QXHomeAddressViewController::~QXHomeAddressViewController()
{
    // The sheet lives on the window: it goes with the screen that asked for it.
    delete m_locateView.data();
}

void QXHomeAddressViewController::setDelegate(QXAuthentFinishViewController* delegate)
{
    m_delegate = delegate;
    // The field exists only after viewDidLoad; a delegate set later refreshes the text at once.
    if (m_addressField && m_delegate)
        m_addressField->setText(m_delegate->homeAddress());
}

void QXHomeAddressViewController::viewDidLoad()
{
    QXAuthentViews::setGrayBackground(this);
    m_addressField = new QXRectedTextField(kAddressFieldFrame, kInnerTextFrame, this);
    m_addressField->setPlaceholderText(QStringLiteral("请选择居住地"));
    // The city comes from the picker only.
    m_addressField->setReadOnly(true);
    m_addressField->setFocusPolicy(Qt::NoFocus);
    m_addressField->setClearButtonEnabled(false);
    // The field takes no focus and no typing, so this filter is the only way a tap on it reopens
    // the picker.
    m_addressField->installEventFilter(this);
    if (m_delegate)
        m_addressField->setText(m_delegate->homeAddress());
}

void QXHomeAddressViewController::viewDidAppear(bool animated)
{
    QXViewController::viewDidAppear(animated);
    // Only the first appearance opens the picker; coming back to the screen later does not.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    showLocateView();
}

bool QXHomeAddressViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_addressField && event->type() == QEvent::MouseButtonRelease) {
        showLocateView();
        // The release is consumed once it has opened the picker.
        return true;
    }
    return QXViewController::eventFilter(watched, event);
}

void QXHomeAddressViewController::showLocateView()
{
    // A picker already up blocks a second one, and nothing is shown before the screen sits in a
    // window.
    if (m_locateView || !window())
        return;
    m_locateView = new QXLocateView(
        kPickerTitle, this, [this](int buttonIndex) { locateViewDidAnswer(buttonIndex); });
    m_locateView->showInView(this);
}

void QXHomeAddressViewController::locateViewDidAnswer(int buttonIndex)
{
    // Any other button leaves both the field and m_confirmedCity as they were.
    if (buttonIndex != QXLocateView::kLocateButtonIndex || !m_locateView)
        return;
    const QString city = m_locateView->locate()->city();
    // An empty city is ignored and keeps any city confirmed earlier.
    if (city.isEmpty())
        return;
    m_confirmedCity = city;
    m_addressField->setText(city);
}

void QXHomeAddressViewController::saveChanges()
{
    // A city the member scrolled to and then cancelled is no choice.
    if (m_delegate && !m_confirmedCity.isEmpty()) {
        m_delegate->setHomeAddress(m_confirmedCity);
        m_delegate->reloadData();
    }
    // The screen pops whether or not anything was saved.
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}
