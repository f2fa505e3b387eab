/*
 * A screen for writing a text message, with a recipients line, a body box, and Cancel and Send
 * buttons in the bar. Editing either field re-evaluates whether Send is enabled. Both buttons end
 * the screen through end(), which emits finished() once. Sending goes through the process-wide
 * TextMessageSender set with setSender(); with none set, or one that cannot send text, a send ends
 * as Failed.
 */
#include "platform/device/MessageComposer.h"

#include "platform/device/TextMessageSender.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

TextMessageSender* g_sender = nullptr;

constexpr int kFieldHeight = 36;

// Builds a 54 by 30 bar button with a white title, grey when disabled, and the title as its
// accessible name.
Button* barButton(const QString& title, QWidget* parent)
{
    auto* button = new Button(parent);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleColor(QColor(200, 200, 200), ControlState::Disabled);
    button->setTitleFont(Fonts::boldArial(Fonts::kDefaultPixelSize));
    button->resize(54, 30);
    button->setAccessibleName(title);
    return button;
}

} // namespace

MessageComposer::MessageComposer(QWidget* parent)
    : Screen(parent)
{
    setTitle(QStringLiteral("新信息"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_toLabel = new Label(QStringLiteral("收件人:"), this);
    m_toLabel->setTextColor(QColor(128, 128, 128));
    m_toLabel->setFont(Fonts::arial(Fonts::kDefaultPixelSize));
    m_recipients = new QLineEdit(this);
    m_recipients->setFrame(false);
    m_recipients->setAccessibleName(QStringLiteral("收件人"));
    m_recipients->setFocusPolicy(Qt::ClickFocus);
    m_body = new QPlainTextEdit(this);
    m_body->setFocusPolicy(Qt::ClickFocus);
    m_body->setAccessibleName(QStringLiteral("信息"));

    auto* cancelButton = barButton(QStringLiteral("取消"), this);
    connect(cancelButton, &Button::touchUpInside, this, &MessageComposer::cancel);
    setLeftBarItem(cancelButton);
    m_sendButton = barButton(QStringLiteral("发送"), this);
    connect(m_sendButton, &Button::touchUpInside, this, &MessageComposer::send);
    setRightBarItem(m_sendButton);
    connect(m_recipients, &QLineEdit::textChanged, this, &MessageComposer::updateSendButton);
    connect(m_body, &QPlainTextEdit::textChanged, this, &MessageComposer::updateSendButton);
    updateSendButton();
}

MessageComposer::~MessageComposer() = default;

TextMessageSender* MessageComposer::sender()
{
    return g_sender;
}

void MessageComposer::setSender(TextMessageSender* sender)
{
    g_sender = sender;
}

bool MessageComposer::canSendText()
{
    return g_sender && g_sender->canSendText();
}

QStringList MessageComposer::recipients() const
{
    QStringList out;
    // Commas split the field and blank entries are dropped, so "a, ,b," gives a and b.
    for (const QString& part : m_recipients->text().split(u',', Qt::SkipEmptyParts)) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

void MessageComposer::setRecipients(const QStringList& recipients)
{
    m_recipients->setText(recipients.join(QStringLiteral(", ")));
}

QString MessageComposer::body() const
{
    return m_body->toPlainText();
}

void MessageComposer::setBody(const QString& body)
{
    m_body->setPlainText(body);
}

void MessageComposer::updateSendButton()
{
    // Send is enabled only with at least one recipient and a non-empty body; a body of spaces
    // counts as non-empty.
    m_sendButton->setEnabled(!recipients().isEmpty() && !body().isEmpty());
}

void MessageComposer::cancel()
{
    end(Result::Cancelled);
}

void MessageComposer::send()
{
    const QStringList to = recipients();
    // Repeats the button's checks, so a call that reaches here with empty fields, or after the
    // screen has ended, changes nothing.
    if (m_ended || to.isEmpty() || body().isEmpty())
        return;
    TextMessageSender* carrier = canSendText() ? g_sender : nullptr;
    // A false return from the sender ends the screen as Failed, just as a missing sender does.
    end(carrier && carrier->send(to, body()) ? Result::Sent : Result::Failed);
}

void MessageComposer::end(Result result)
{
    // One ending per composer: a second tap while it slides away changes nothing.
    if (m_ended)
        return;
    m_ended = true;
    didFinishWithResult(result);
}

void MessageComposer::didFinishWithResult(Result result)
{
    emit finished(result);
}

void MessageComposer::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    const int w = width();
    m_toLabel->setGeometry(10, 0, 60, kFieldHeight);
    // The field row is 36 px high. At a width of 320 the recipients field spans x 70 to 310, and
    // the body fills from y 40 down to 6 px above the bottom.
    m_recipients->setGeometry(70, 2, w - 80, kFieldHeight - 4);
    m_body->setGeometry(6, kFieldHeight + 4, w - 12, height() - kFieldHeight - 10);
}
