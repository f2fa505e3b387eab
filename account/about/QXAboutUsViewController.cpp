/*
 * Builds the about page top to bottom. viewDidLoad paints the background, lays the header picture
 * under a ten-tap overlay, stacks four frames (the version line, then three tappable contact
 * lines), and puts the footer below the last frame at the height that setupFrames returns. The
 * version frame has a fifteen-tap overlay that calls showInfo, which shows infoMessages as one
 * alert each. maskedToken keeps the session token from being shown whole.
 */
#include "account/about/QXAboutUsViewController.h"

#include "account/about/QXMultiTapLabel.h"
#include "account/about/ServerViewController.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyleSheet.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QLabel>
#include <QUrl>

namespace {

// The page's frames, in points.
constexpr QRect kHeaderFrame(0, 0, 320, 130);
constexpr int kFrameLeft = 52;
constexpr int kFrameWidth = 216;
constexpr int kFrameHeight = 45;
constexpr int kFrameGap = 10;
// Cap width of the stretchable frame image, in points, on both sides.
constexpr int kFrameCap = 15;
constexpr int kTextLeft = 62;

struct ContactLine
{
    QString caption;
    int captionSize;
    QString text;
    QString link;
    // Offset of the link text from the frame's top; the smaller caption font of the e-mail line
    // gets 3 instead of 4.
    int textTop; // below the frame's top
};

// A text whose address, number or e-mail can be tapped, as the phone's detectors make it.
QLabel* detectedText(const QString& text, const QString& link, QWidget* parent)
{
    // Both the link and the text are HTML-escaped, so a '<' or '"' in them cannot break the anchor
    // markup.
    auto* label = new QLabel(parent);
    label->setFont(Fonts::system(16));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#2a5db0;text-decoration:none\">"
                                  "%2</a>")
                       .arg(link.toHtmlEscaped(), text.toHtmlEscaped()));
    label->setAttribute(Qt::WA_TranslucentBackground);
    // The link reacts to the mouse and nothing else; the label's text cannot be selected.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(label, &QLabel::linkActivated, label,
        [](const QString& url) { SystemUrls::shared().openUrl(QUrl(url)); });
    return label;
}

} // namespace

QXAboutUsViewController::QXAboutUsViewController(QWidget* parent)
    : QXViewController(parent)
{
    setTitle(kTitle);
}

QXAboutUsViewController::~QXAboutUsViewController() = default;

void QXAboutUsViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StyleSheet::globalStyleSheet().backgroundColor());
    setPalette(palette);
    setupHeader();
    // setupFrames returns the y below its last frame, and the footer starts there.
    setupFooter(setupFrames());
}

void QXAboutUsViewController::setupHeader()
{
    auto* header = new QLabel(this);
    header->setGeometry(kHeaderFrame);
    header->setPixmap(ImageLoader::shared().pixmap(
        QStringLiteral("bg_004.png"), kHeaderFrame.size(), header->devicePixelRatioF()));
    // The overlay is created after the picture, so it lies on top of it as a sibling and receives
    // the taps.
    m_headerTap = new QXMultiTapLabel(this);
    m_headerTap->setGeometry(kHeaderFrame);
    m_headerTap->setHandler([this] { handleMultiTap(); });
}

int QXAboutUsViewController::setupFrames()
{
    const StretchableImage frameImage = ImageLoader::shared().stretchableImage(
        QStringLiteral("profile_button_BG.png"), kFrameCap, kFrameCap);
    const QList<ContactLine> contacts {
        { QStringLiteral("官方网站"), 16, kSiteAddress, QStringLiteral("http://") + kSiteAddress,
            4 },
        { QStringLiteral("联系电话"), 16, kPhoneNumber,
            QStringLiteral("tel:") + QString(kPhoneNumber).remove(u'-'), 4 },
        { QStringLiteral("公司邮箱"), 15, kEmailAddress, QStringLiteral("mailto:") + kEmailAddress,
            3 },
    };
    // QRect::bottom() is top + height - 1, here 129. So 129 + 1 + 10 puts the first frame at y =
    // 140.
    int top = kHeaderFrame.bottom() + 1 + kFrameGap;
    // Frame 0 holds the version; frames 1 to 3 take contacts[i - 1]. The frames sit at y 140, 195,
    // 250 and 305, and the function returns 360.
    for (int i = 0; i < 4; ++i) {
        auto* frame = new Button(this);
        frame->setBackgroundImage(frameImage);
        // The disabled button only draws the frame and takes no clicks. Keeping its image
        // unadjusted stops it from looking greyed out.
        frame->setEnabled(false);
        frame->setAdjustsImageWhenDisabled(false);
        frame->setGeometry(kFrameLeft, top, kFrameWidth, kFrameHeight);
        if (i == 0) {
            auto* version = new Label(
                QStringLiteral("发布版本   %1").arg(AppContext::context().clientVersion()), this);
            version->setFont(Fonts::system(16));
            version->setGeometry(kTextLeft, top + 10, 190, 23);
            // Created after the frame and the version label, so this overlay covers both and takes
            // the taps on the whole frame.
            m_versionTap = QXMultiTapLabel::createInfo(this);
            m_versionTap->setGeometry(frame->geometry());
            m_versionTap->setHandler([this] { showInfo(); });
        } else {
            const ContactLine& line = contacts.at(i - 1);
            auto* caption = new Label(line.caption, this);
            caption->setFont(Fonts::system(line.captionSize));
            caption->setGeometry(kTextLeft, top + 10, 70, 23);
            QLabel* text = detectedText(line.text, line.link, this);
            // The caption's right edge is 62 + 70 - 1 = 131, so the link text starts at x = 132.
            text->setGeometry(caption->geometry().right() + 1, top + line.textTop, 140, 31);
        }
        top += kFrameHeight + kFrameGap;
    }
    return top;
}

void QXAboutUsViewController::setupFooter(int top)
{
    auto* company = new Label(kCompanyLine, this);
    company->setFont(Fonts::system(12));
    company->setAlignment(Qt::AlignCenter);
    company->setGeometry(0, top, 320, 15);
    auto* copyright = new Label(kCopyrightLine, this);
    copyright->setFont(Fonts::system(12));
    copyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    copyright->setNumberOfLines(0);
    copyright->setGeometry(60, top + 15, 200, 40);
}

void QXAboutUsViewController::handleMultiTap()
{
    pushOnStack(std::make_unique<ServerViewController>());
}

// An empty token shows "-". A token of at most 8 characters becomes all stars, so a short one
// gives nothing away. A longer one keeps its first four characters, so a 12-character token shows
// 4 characters and then 8 stars. The length is kept in every case.
QString QXAboutUsViewController::maskedToken(const QString& token)
{
    constexpr int kShown = 4;
    if (token.isEmpty())
        return QStringLiteral("-");
    if (token.size() <= 2 * kShown)
        return QString(token.size(), u'*');
    return token.left(kShown) + QString(token.size() - kShown, u'*');
}

QStringList QXAboutUsViewController::infoMessages()
{
    const AppContext& context = AppContext::context();
    const AppAccount& account = AppAccount::account();
    // The nickname is isolated for bidirectional text, so a right-to-left name cannot reorder the
    // id around the slash.
    return {
        QStringLiteral("%1/%2").arg(
            QString::number(account.id()), BidiIsolation::isolated(account.nickname())),
        QStringLiteral("Ver: %1 | OS: %2 | Device: %3 | Channel: %4")
            .arg(context.clientVersion(), context.clientOS(), context.clientPlatform(),
                context.clientChannel()),
        // The session token opens the member's account: never shown whole.
        maskedToken(account.backendToken()),
        context.mediaServer(),
        QStringLiteral("%1:%2\n%3/%4")
            .arg(context.xmppHost())
            .arg(context.xmppPort())
            .arg(context.xmppDomain(), context.xmppResource()),
        context.sdkServer(),
    };
}

void QXAboutUsViewController::showInfo()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // Each fact becomes an alert of its own.
    for (const QString& message : infoMessages())
        alerts->showAlertView(message);
}
