/*
 * Compose screen for the form's signature: it loads the form's current value once its view loads.
 * On save it checks the typed text's length, stores the trimmed text in the form and lets the form
 * close it.
 */
#include "people/editing/SignatureEditingViewController.h"

#include "people/editing/ProfileUpdateViewController.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

SignatureEditingViewController::SignatureEditingViewController(
    ProfileUpdateViewController* form, QWidget* parent)
    : QXPostController(parent)
    , m_form(form)
{
    setType(QXPostTypePlain);
    setTitle(kTitle);
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &SignatureEditingViewController::onDoneTapped));
}

SignatureEditingViewController::~SignatureEditingViewController() = default;

void SignatureEditingViewController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    // The form is held by QPointer; once it is gone no text is set.
    if (m_form)
        setText(m_form->signature());
}

QString SignatureEditingViewController::messageForSignature(const QString& typed, int maxCharacters)
{
    // The text as typed counts: blanks alone clear the signature.
    if (typed.isEmpty() || typed.size() > maxCharacters)
        return kLengthMessage;
    return {};
}

void SignatureEditingViewController::onDoneTapped()
{
    const QString message = messageForSignature(text(), maxCharacters());
    if (!message.isEmpty()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
        return;
    }
    if (!m_form)
        return;
    // Stores the trimmed text; editorDidFinish then refreshes the form's rows and pops this
    // screen.
    m_form->setSignature(trimmedText());
    m_form->editorDidFinish(this);
}
