/*
 * Builds a row of participant avatars under a grey "报名者" title, with a "查看更多" button that starts
 * hidden. The constructor creates the title and the button once. setActivityBody then deletes the
 * previous avatars, stores the activity id, and creates up to kShownAvatars avatar buttons from
 * left to right, moving the button along behind them. Taps go through AppMap: an avatar opens the
 * user route for its id, and the button opens the applyUser URL for the stored activity id.
 * m_avatars holds QPointers, so avatarButtons leaves out any avatar that has already been
 * destroyed.
 */
#include "content/eventdetail/ActivityParticipatorView.h"

#include "content/rows/QXRowParts.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/style/QXIndexButton.h"

namespace {

const QColor kActivityParticipatorViewGrey(160, 160, 160);
const QColor kMoreBackground(125, 119, 132);
constexpr int kTitleHeight = 15;
// The avatar row starts 5 below the 15-high title, at y 20.
constexpr int kRowTop = kTitleHeight + 5;
constexpr int kFirstLeft = 5;
constexpr int kMoreWidth = 50;
constexpr int kMoreHeight = 30;

} // namespace

ActivityParticipatorView::ActivityParticipatorView(QWidget* parent)
    : QWidget(parent)
{
    m_title = new Label(this);
    m_title->setFont(Fonts::system(14));
    m_title->setTextColor(kActivityParticipatorViewGrey);
    m_title->setBackgroundColor(Qt::transparent);
    m_title->setText(QStringLiteral("报名者"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_fetchMore = new Button(this);
    m_fetchMore->setTitle(QStringLiteral("查看更多"));
    m_fetchMore->setTitleFont(Fonts::system(10));
    m_fetchMore->setTitleColor(Qt::white);
    m_fetchMore->setBackgroundColor(kMoreBackground);
    m_fetchMore->setGeometry(kFirstLeft, kRowTop, kMoreWidth, kMoreHeight);
    m_fetchMore->hide();
    connect(m_fetchMore, &Button::touchUpInside, this, [this] { onFetchMoreButton(); });
}

ActivityParticipatorView::~ActivityParticipatorView() = default;

QList<QXIndexButton*> ActivityParticipatorView::avatarButtons() const
{
    QList<QXIndexButton*> buttons;
    for (const QPointer<QXIndexButton>& button : m_avatars) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

void ActivityParticipatorView::setActivityBody(const QXActivityPtr& activity)
{
    // The title gets its width from the view's width at each fill, not from the constructor.
    m_title->setGeometry(0, 0, width(), kTitleHeight);
    // A null activity stores 0, which onFetchMoreButton then treats as having no list to open.
    m_activityId = activity ? activity->id() : 0;
    // The row is filled again after every load: the last drawing goes first.
    for (const QPointer<QXIndexButton>& button : std::as_const(m_avatars))
        delete button.data();
    m_avatars.clear();

    const QList<QXUserPtr> people = activity ? activity->participators() : QList<QXUserPtr>();
    const qsizetype count = people.size();
    // The button shows only from seven participants on; exactly six fit without it.
    m_fetchMore->setVisible(count > kShownAvatars);
    // The button goes back to the first slot, so it sits at the left when no avatar is drawn.
    m_fetchMore->move(kFirstLeft, kRowTop);
    int left = kFirstLeft;
    for (qsizetype i = 0; i < count && i < kShownAvatars; ++i) {
        const QXUserPtr& user = people.at(i);
        // A null user takes no slot but still counts toward the six looked at: with seven people
        // and one null among the first six, five avatars show, followed by the button.
        if (!user)
            continue;
        auto* button = new QXIndexButton(QRect(left, kRowTop, kAvatarSide, kAvatarSide), this);
        button->setIndex(user->id());
        auto* image = new UrlImageView(button->contentView());
        image->setGeometry(0, 0, kAvatarSide, kAvatarSide);
        image->setContentMode(ContentMode::AspectFill);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->setDefaultImage(QXRowParts::defaultAvatar(user));
        image->setUrlPath(QXUtilities::imagePath(user->avatar(), kAvatarQuality));
        const qint64 id = user->id();
        // The id is captured by value, so the tap does not depend on the user object later.
        connect(button, &QXIndexButton::touchUpInside, this, [this, id] { onAvatarTapped(id); });
        button->show();
        m_avatars.append(button);
        // The second avatar lands at x 5 + 38 = 43. After six avatars the button sits at 5 + 6 ×
        // 38 = 233.
        left += kAvatarSide + kAvatarGap;
        m_fetchMore->move(left, kRowTop);
    }
}

void ActivityParticipatorView::onAvatarTapped(qint64 userId)
{
    // Ids of zero or below open nothing.
    if (userId > 0)
        AppMap::map()->openUrl(QXRoutes::user(userId));
}

void ActivityParticipatorView::onFetchMoreButton()
{
    if (m_activityId > 0)
        AppMap::map()->openUrl(QStringLiteral("qx://applyUser/%1").arg(m_activityId));
}
