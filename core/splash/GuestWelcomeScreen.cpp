/*
 * Builds the guest start screen from a name label, a mode label and two buttons, all placed by
 * hand, and paints the background, the mode pill and the button outlines itself. Both buttons
 * start disabled and greyed. wire() enables a button and links its tap to a URL only when AppMap
 * has the target screen. layoutViews() runs at construction and on every resize. paintEvent reads
 * the geometry that layout set, so painting always follows the last layout.
 */
#include "core/splash/GuestWelcomeScreen.h"

#include "core/navigation/AppMap.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPainter>

namespace {

const QColor kDisabledTitle(150, 156, 168);
const QColor kEnabledTitle(40, 48, 66);
constexpr int kButtonWidth = 124;
constexpr int kButtonHeight = 40;
constexpr int kButtonGap = 16;

Button* makeButton(const QString& title, QWidget* parent)
{
    auto* button = new Button(parent);
    button->setTitle(title);
    button->setTitleFont(Fonts::boldSystem(16));
    button->setTitleColor(kDisabledTitle);
    // The disabled state gets the same grey, so a button looks the same whether or not it is
    // enabled.
    button->setTitleColor(kDisabledTitle, ControlState::Disabled);
    // Stays off unless wire() finds its screen, so a tap on a missing form does nothing.
    button->setEnabled(false);
    return button;
}

// A button whose screen is part of the app opens it.
void wire(Button* button, const QString& className, const QString& url)
{
    // If the class is unknown the button keeps its disabled grey and gets no connection.
    if (!AppMap::map()->hasScreen(className))
        return;
    button->setEnabled(true);
    button->setTitleColor(kEnabledTitle);
    // The button is the context object, so the connection goes away with it. The URL is captured
    // by value.
    QObject::connect(
        button, &Control::touchUpInside, button, [url] { AppMap::map()->openUrl(url); });
}

} // namespace

GuestWelcomeScreen::GuestWelcomeScreen(QWidget* parent)
    : Screen(parent)
{
    setHidesNavigationBar(true);
    // The paint event fills the whole rect with the gradient, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_nameLabel = new Label(QStringLiteral("duv"), this);
    m_nameLabel->setFont(Fonts::arial(56, true));
    m_nameLabel->setTextColor(QColor(40, 48, 66));
    m_nameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    m_modeLabel = new Label(QStringLiteral("游客模式"), this);
    m_modeLabel->setFont(Fonts::system(14));
    m_modeLabel->setTextColor(QColor(255, 255, 255));
    m_modeLabel->setAlignment(Qt::AlignCenter);

    m_signIn = makeButton(QStringLiteral("登录"), this);
    m_signUp = makeButton(QStringLiteral("注册"), this);
    wire(m_signIn, QStringLiteral("SigninViewController"), QStringLiteral("qx://account/signin"));
    wire(m_signUp, QStringLiteral("SignupViewController"), QStringLiteral("qx://account/signup"));
    layoutViews();
}

GuestWelcomeScreen::~GuestWelcomeScreen() = default;

void GuestWelcomeScreen::layoutViews()
{
    //      |          duv          |  56 bold, bottom at 40 % of the height
    //      |       ( 游客模式 )      |  pill, 96 x 26
    //      |                       |
    //      |  [  登录  ]  [  注册  ]  |  124 x 40 each, 16 apart, 56 above the bottom
    const int w = width();
    const int h = height();
    // For example, h = 800 gives nameBottom 320: the name spans 244 to 320 and the pill spans 334
    // to 360.
    const int nameBottom = h * 40 / 100;
    m_nameLabel->setGeometry(0, nameBottom - 76, w, 76);
    m_modeLabel->setGeometry((w - 96) / 2, nameBottom + 14, 96, 26);
    // Centres the two buttons and the gap between them. For w = 375, left = (375 - 248 - 16) / 2 =
    // 55, and sign-up starts at 195. Below a width of 264, left goes negative.
    const int left = (w - 2 * kButtonWidth - kButtonGap) / 2;
    // For h = 800 the buttons span 704 to 744, leaving 56 below them.
    const int top = h - 56 - kButtonHeight;
    m_signIn->setGeometry(left, top, kButtonWidth, kButtonHeight);
    m_signUp->setGeometry(left + kButtonWidth + kButtonGap, top, kButtonWidth, kButtonHeight);
}

void GuestWelcomeScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    layoutViews();
}

void GuestWelcomeScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(250, 246, 238));
    background.setColorAt(1.0, QColor(232, 236, 244));
    p.fillRect(rect(), background);

    // The mode pill behind its label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 164, 64));
    // A radius of 13 is half the pill's height of 26, so both ends are fully round.
    p.drawRoundedRect(QRectF(m_modeLabel->geometry()), 13, 13);

    // Outlined, greyed buttons: they show what comes without inviting a tap.
    p.setBrush(QColor(255, 255, 255, 150));
    p.setPen(QPen(QColor(200, 204, 214), 1));
    // The half-pixel inset puts the 1-pixel antialiased outline on whole pixels inside each
    // button's rect.
    for (const Button* button : { m_signIn, m_signUp })
        p.drawRoundedRect(QRectF(button->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
