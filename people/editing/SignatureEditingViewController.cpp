#include "people/editing/SignatureEditingViewController.h"

#include "people/editing/ProfileUpdateViewController.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

SignatureEditingViewController::SignatureEditingViewController(
    ProfileUpdateViewController* form, QWidget* parent)
    : QXPostController(parent)
    , m_form(form)
{
    setType(QXPostTypePlain);
    setTitle(kTitle);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &SignatureEditingViewController::cancel));
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &SignatureEditingViewController::onDoneTapped));
}

SignatureEditingViewController::~SignatureEditingViewController() = default;

void SignatureEditingViewController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    if (m_form)
        setText(m_form->signature());
}

QString SignatureEditingViewController::messageForSignature(
    const QString& trimmed, int maxCharacters)
{
    if (trimmed.isEmpty() || trimmed.size() > maxCharacters)
        return kLengthMessage;
    return {};
}

void SignatureEditingViewController::onDoneTapped()
{
    const QString trimmed = trimmedText();
    const QString message = messageForSignature(trimmed, maxCharacters());
    if (!message.isEmpty()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
        return;
    }
    if (!m_form)
        return;
    m_form->setSignature(trimmed);
    m_form->editorDidFinish(this);
}

void SignatureEditingViewController::cancel()
{
    NavigationStack* stack = navigationStack();
    if (stack && stack->topScreen() == this)
        stack->pop(true);
}
