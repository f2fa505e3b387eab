/*
 * Phone authentication screen. All controls sit on one content widget. That widget slides up while
 * the code field is edited, and a press on it closes both fields. sendValidateCode checks the
 * number and starts a Phone authenticate request. Its callbacks clear m_codeRequested; on success
 * they keep the number and start a one-second timer that counts from 60 to zero while the phone
 * field and button stay disabled. validatePhone checks the code and asks for verification,
 * independent of the countdown. A right code pushes the finish screen with this screen as its
 * delegate, and that screen's end makes this one leave. leave stops the timer and hands back to
 * the menu container when there is one, or else pops its own stack.
 */
#include "account/authent/QXPhoneAuthentViewController.h"

#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXAuthentMessages.h"
#include "account/authent/QXAuthentViews.h"
#include "account/authent/QXRectedTextField.h"
#include "core/app/AppAccount.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/IcuRegex.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Timer.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/MenuViewController.h"
#include "shell/style/QXBarButtonItem.h"

#include <QEvent>

namespace {

// +--------------------------------+
// | [ phone field              ]   |  y 15, 44 high
// |      [ 发送验证码 ]     60秒    |  +10, 36 high; the count at x 250
// | [ code field               ]   |  +15, 44 high
// |      [ 立即验证  ]              |  +10, 36 high
// | 1.手机验证不会产生任何费用。       |  +20, 50 high
// | 2.完成手机认证就可以组织活动...    |
const QRect kPhoneFieldFrame(10, 15, 300, 44);
constexpr int kButtonLeft = 80;
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 36;
constexpr int kFieldHeight = 44;
const QRect kPhoneAuthentInnerTextFrame(10, 12, 260, 20);
// With the code field at y 120, a lift of 70 brings its top to y 50 while it is edited.
constexpr int kCodeFieldLift = 70;
constexpr int kMoveMs = 300;
// The second line wraps: three lines of the app's font.
constexpr int kHintHeight = 66;

// Worked check: an 11-character text beginning with 1 passes; a 10-character one, or one beginning
// with 2, gets the "valid number" message.
constexpr qsizetype kPhoneLength = 11;

const QString kCodePattern = QStringLiteral("^[0-9_]+$");

} // namespace

QXPhoneAuthentViewController::QXPhoneAuthentViewController(
    MenuViewController* controller, QWidget* parent)
    : QXViewController(parent)
    , m_controller(controller)
{
    setTitle(kTitle);
    // The back button runs cancel instead of a plain pop; wantsBackItem returning false keeps the
    // default back item away.
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &QXPhoneAuthentViewController::cancel));
}

QXPhoneAuthentViewController::~QXPhoneAuthentViewController()
{
    // Stops the timer so no tick reaches updateTimeLabel once the screen is going.
    stopCountdown();
}

MenuViewController* QXPhoneAuthentViewController::controller() const
{
    return m_controller;
}

bool QXPhoneAuthentViewController::isCountingDown() const
{
    // m_timer stays null until the first accepted code request, so no countdown runs before one.
    return m_timer && m_timer->isActive();
}

void QXPhoneAuthentViewController::viewDidLoad()
{
    QXAuthentViews::setGrayBackground(this);
    // Every control is a child of m_content, so one move shifts them all together; resizeEvent
    // keeps it the size of the screen.
    m_content = new QWidget(this);
    m_content->setGeometry(rect());
    // A touch on the page around the controls puts the pads away.
    m_content->installEventFilter(this);
    setupFields();
    setupButtons();
    // Created last; the send and verify actions return early while it is missing.
    m_requestHandler = new QXAuthenticateRequestHandler(this, this);
}

void QXPhoneAuthentViewController::setupFields()
{
    m_phoneField = new QXRectedTextField(kPhoneFieldFrame, kPhoneAuthentInnerTextFrame, m_content);
    m_phoneField->setPlaceholderText(QStringLiteral("请输入手机号码"));
    m_phoneField->setText(AppAccount::account().phone());
    m_phoneField->setKeyboardType(QXRectedTextField::KeyboardTypePhonePad);
    // The number pre-filled from the account is cleared as soon as the member starts editing the
    // field.
    m_phoneField->setClearsOnBeginEditing(true);
    connect(m_phoneField, &QXRectedTextField::didBeginEditing, m_phoneField,
        &QXRectedTextField::showDoneButtonOnKeyboard);
    connect(m_phoneField, &QXRectedTextField::didEndEditing, m_phoneField,
        &QXRectedTextField::removeDoneButtonFromKeyboard);

    // Layout trace: the phone field ends at 15 + 44 = 59, so the code field starts at 59 + 10 + 36
    // + 15 = 120.
    const int phoneBottom = kPhoneFieldFrame.y() + kPhoneFieldFrame.height();
    const int validTop = phoneBottom + 10 + kButtonHeight + 15;
    m_validField = new QXRectedTextField(
        QRect(10, validTop, 300, kFieldHeight), kPhoneAuthentInnerTextFrame, m_content);
    m_validField->setPlaceholderText(QStringLiteral("请输入六位验证码"));
    m_validField->setKeyboardType(QXRectedTextField::KeyboardTypeNumberPad);
    m_validField->setClearsOnBeginEditing(true);
    // The code field also lifts the content so it stays above the keypad, and lowers it again when
    // editing ends.
    connect(m_validField, &QXRectedTextField::didBeginEditing, this, [this] {
        m_validField->showDoneButtonOnKeyboard();
        moveForCodeField(true);
    });
    connect(m_validField, &QXRectedTextField::didEndEditing, this, [this] {
        m_validField->removeDoneButtonFromKeyboard();
        moveForCodeField(false);
    });
}

void QXPhoneAuthentViewController::setupButtons()
{
    const int phoneBottom = kPhoneFieldFrame.y() + kPhoneFieldFrame.height();
    m_phoneButton = QXAuthentViews::makeButton(m_content,
        QRect(kButtonLeft, phoneBottom + 10, kButtonWidth, kButtonHeight),
        QStringLiteral("发送验证码"));
    connect(m_phoneButton, &Button::touchUpInside, this,
        &QXPhoneAuthentViewController::sendValidateCode);

    m_timeLabel = new Label(m_content);
    // Same row as the send button, which spans x 80 to 240, so the count sits just to its right.
    m_timeLabel->setGeometry(250, phoneBottom + 10, 50, kButtonHeight);
    m_timeLabel->setFont(Fonts::system(14));
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setBackgroundColor(Qt::transparent);
    m_timeLabel->hide();

    const QRect valid = m_validField->geometry();
    const int validBottom = valid.y() + valid.height();
    // The code field ends at 164, so this button sits at 174 and the hint at 174 + 36 + 20 = 230.
    m_validButton = QXAuthentViews::makeButton(m_content,
        QRect(kButtonLeft, validBottom + 10, kButtonWidth, kButtonHeight),
        QStringLiteral("立即验证"));
    connect(
        m_validButton, &Button::touchUpInside, this, &QXPhoneAuthentViewController::validatePhone);

    m_hintLabel = QXAuthentViews::makeHintLabel(m_content,
        QRect(10, validBottom + 10 + kButtonHeight + 20, 300, kHintHeight),
        QStringLiteral("1.手机验证不会产生任何费用。\n"
                       "2.完成手机认证就可以组织活动，并且你的头像旁会有金牌标志。"));
}

void QXPhoneAuthentViewController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    // m_content is null before viewDidLoad, and resizes can come earlier.
    if (m_content)
        m_content->resize(size());
}

bool QXPhoneAuthentViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::MouseButtonPress) {
        m_phoneField->doneAction();
        m_validField->doneAction();
    }
    // The press is not consumed and still reaches the controls.
    return QXViewController::eventFilter(watched, event);
}

void QXPhoneAuthentViewController::moveForCodeField(bool editing)
{
    if (!m_content)
        return;
    // Moves to y -70 while editing and back to 0 afterwards, over kMoveMs.
    const QPoint to(0, editing ? -kCodeFieldLift : 0);
    Animator::moveTo(m_content, to, AnimationOptions::lasting(kMoveMs));
}

void QXPhoneAuthentViewController::sendValidateCode()
{
    // Nothing is sent while a request is on its way or while the countdown runs.
    if (!m_requestHandler || m_codeRequested || isCountingDown())
        return;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    const QString phone = m_phoneField->text().trimmed();
    if (phone.isEmpty()) {
        alerts->showAlertView(QStringLiteral("请输入手机号码"));
        return;
    }
    // The pad offers digits only; the server judges the rest.
    if (phone.size() != kPhoneLength || !phone.startsWith(u'1')) {
        alerts->showAlertView(QStringLiteral("请输入有效手机号码"));
        return;
    }
    m_phoneField->doneAction();
    // Set before the request goes out; both authenticate callbacks clear it, so a failure allows a
    // new try at once.
    m_codeRequested = true;
    m_requestHandler->authenticate(phone, QXAuthenticateRequestHandler::Phone);
}

void QXPhoneAuthentViewController::requestHandlerDidFinishAuthenticateRequest(
    QXAuthenticateRequestHandler*, const QString& requestData)
{
    m_codeRequested = false;
    // The one number a right code can prove from now on.
    m_requestedPhone = requestData;
    // Only a request the server accepted starts the countdown; a failed one leaves the button
    // usable.
    startCountdown();
}

void QXPhoneAuthentViewController::requestHandlerDidFailAuthenticateRequest(
    QXAuthenticateRequestHandler*, const QXError& error)
{
    m_codeRequested = false;
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(
        QXAuthentMessages::codeRequestFailure(error));
}

void QXPhoneAuthentViewController::startCountdown()
{
    // Each accepted request restarts at 60. The timer is made once and reused.
    m_count = kCountdownSeconds;
    if (!m_timer) {
        m_timer = new Timer(this);
        m_timer->setInterval(kTickMs);
        m_timer->setCallback([this] { updateTimeLabel(); });
    }
    m_timer->start();
    // The first tick runs at once, so the label reads "60秒" without waiting a second.
    updateTimeLabel();
}

void QXPhoneAuthentViewController::stopCountdown()
{
    if (m_timer)
        m_timer->stop();
}

void QXPhoneAuthentViewController::updateTimeLabel()
{
    // Trace: the start shows 60 and leaves 59. The ticks at 1 to 59 seconds show 59 down to 1. The
    // tick at 60 seconds finds 0, enables the phone field and button again and stops the timer.
    if (m_count >= 1) {
        m_phoneField->setEnabled(false);
        m_phoneButton->setEnabled(false);
        m_timeLabel->setText(QStringLiteral("%1秒").arg(m_count));
        m_timeLabel->show();
        --m_count;
        return;
    }
    // The countdown is this screen's own business: whatever alert stands on the stack
    // belongs to someone else and stays.
    m_phoneField->setEnabled(true);
    m_phoneButton->setEnabled(true);
    m_timeLabel->hide();
    // m_count stays 0 here, which matches count() when no countdown runs.
    stopCountdown();
}

void QXPhoneAuthentViewController::validatePhone()
{
    if (!m_requestHandler || m_verifying)
        return;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    const QString code = m_validField->text().trimmed();
    if (code.isEmpty()) {
        alerts->showAlertView(QStringLiteral("请输入验证码"));
        return;
    }
    // Counted after trimming, so blanks around six digits do not count against the length.
    if (code.size() != 6) {
        alerts->showAlertView(QStringLiteral("请输入6位验证码"));
        return;
    }
    // Built once on the first verification and kept for later calls.
    static const IcuRegex codePattern(kCodePattern);
    if (!codePattern.matches(code)) {
        alerts->showAlertView(QStringLiteral("验证码为数字，请重新输入"));
        return;
    }
    m_validField->doneAction();
    // Cleared by both verification callbacks; until then further taps send nothing.
    m_verifying = true;
    m_requestHandler->verify(code, QXAuthenticateRequestHandler::Phone);
}

void QXPhoneAuthentViewController::requestHandlerDidFinishVerificationRequest(
    QXAuthenticateRequestHandler*, const QString&)
{
    m_verifying = false;
    // The handler has made the account phone-authenticated with the number.
    auto finish = std::make_unique<QXAuthentFinishViewController>(this);
    // The plain title: the header's first line stays empty here.
    finish->setTitle(kTitle);
    pushOnStack(std::move(finish));
}

void QXPhoneAuthentViewController::requestHandlerDidFailVerificationRequest(
    QXAuthenticateRequestHandler*, const QXError& error)
{
    m_verifying = false;
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(
        QXAuthentMessages::verificationFailure(error));
}

void QXPhoneAuthentViewController::cancel()
{
    // The phone field is pre-filled from the account, so a member with a stored number is always
    // asked.
    const bool typed = !m_phoneField->text().isEmpty() || !m_validField->text().isEmpty();
    if (!typed) {
        leave();
        return;
    }
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        QStringLiteral("确认"), QStringLiteral("是否确定放弃手机认证?"), QStringLiteral("确定"),
        QStringLiteral("取消"),
        [this](bool confirmed) {
            // Declining keeps the screen and both fields as they are.
            if (confirmed)
                leave();
        },
        this);
    alerts->show();
}

void QXPhoneAuthentViewController::leave()
{
    stopCountdown();
    // With a container, the container's center stack pops and its left view opens; without one,
    // this screen's own stack pops.
    if (m_controller) {
        if (NavigationStack* stack = m_controller->centerController())
            stack->pop(true);
        m_controller->openLeftView(true);
        return;
    }
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

void QXPhoneAuthentViewController::authenticateDidFinish(Screen*)
{
    // The finish screen is removed without animation first, so leave then pops this screen, or
    // hands back to the container, in a single visible step.
    if (NavigationStack* stack = navigationStack())
        stack->pop(false);
    leave();
}

void QXPhoneAuthentViewController::authenticateDidCancel(Screen* screen)
{
    // Leaving the real-information screen unsaved ends this screen the same way as saving.
    authenticateDidFinish(screen);
}
