/*
 * Runs the shake-to-meet screen. While the screen is visible, accelerometer samples arrive through
 * a connection to Motion::sampled. A shake starts a search if three things hold: no search is
 * running, the sample passes isShake, and the main picture's single-shot timer is idle. A search
 * sets the Searching status and cycles the side picture every 200 ms. It also plays the main
 * picture's three-step animation and sends the request after a one-second delay. The request's two
 * callbacks stop the cycle and choose Found, Nobody or Idle. Both reopen m_canEncounting.
 * updateViewStatus alone decides which of the prompt, side pictures and user card are visible. The
 * card's taps use the id of the last user found.
 */
#include "people/shake/SquareEncounteViewController.h"

#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "people/shake/EncounterUserView.h"
#include "people/shake/QXEncounterRequestHandler.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyleSheet.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Timer.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QLabel>

namespace {

// The screen's frames (320 points wide).
constexpr QRect kGirlFrame(100, 50, 107, 159);
// The vertical layout is derived from kGirlFrame. Its bottom is 50+159−1 = 208, so the prompt sits
// at 208+1+20 = 229 and ends at 253. The card then starts at 253+1+10 = 264.
constexpr int kTextGap = 20;
constexpr int kTextHeight = 25;
// The searching and nobody pictures share this frame. updateViewStatus never shows both at once.
constexpr QRect kSideImageFrame(210, 10, 97, 68);
constexpr int kCardLeft = 30;
constexpr int kCardGap = 10;

const QString kGirlImage = QStringLiteral("bg_9330.jpg");
const QString kGirlShakenImage = QStringLiteral("bg_9331.jpg");
const QString kNobodyGirlImage = QStringLiteral("bg_9338.jpg");
const QString kNobodyImage = QStringLiteral("bg_9339.jpg");
const QStringList kSearchingImages { QStringLiteral("bg_9332.jpg"), QStringLiteral("bg_9333.jpg"),
    QStringLiteral("bg_9334.jpg"), QStringLiteral("bg_9335.jpg"), QStringLiteral("bg_9336.jpg") };

// The error sub-code that encounterFailed treats as "nobody found", rather than as a failure.
constexpr int kSubCodeNobody = 404;
// The sub-code for which a failed add-friend reply shows kAlreadyInvitedText.
constexpr int kSubCodeAlreadyInvited = 2013;

} // namespace

SquareEncounteViewController::SquareEncounteViewController(QWidget* parent)
    : QXViewController(parent)
{
    setTitle(kTitle);
    // One frame at a time, each timed on its own: while the picture runs, the next
    // frame is always due soon (which is what a script waiting for the screen to
    // settle looks for).
    m_girlTimer = new Timer(this);
    // Single-shot: updateGirlImage restarts the timer itself for the middle step and stops it on
    // the last.
    m_girlTimer->setSingleShot(true);
    m_girlTimer->setCallback([this] { updateGirlImage(); });
    // This timer is not made single-shot. Each expiry shows the next searching frame until a reply
    // arrives and stops it.
    m_encounteTimer = new Timer(this);
    m_encounteTimer->setCallback([this] { updateEncountingImage(); });
    m_requestDelay = new Timer(this);
    m_requestDelay->setSingleShot(true);
    // The request goes out only when this delay expires, after the animation has started.
    m_requestDelay->setCallback([this] { getEncounter(); });
    m_request = new QXEncounterRequestHandler(this);
}

SquareEncounteViewController::~SquareEncounteViewController()
{
    // Drops the accelerometer connection if the screen is destroyed while still visible. An empty
    // connection is simply not disconnected.
    disconnect(m_motionConnection);
}

bool SquareEncounteViewController::isShake(const MotionSample& sample)
{
    // Each axis in its own direction: a swing the other way does not count.
    return sample.x > kShakeThresholdG || sample.y > kShakeThresholdG
        || sample.z > kShakeThresholdG;
}

bool SquareEncounteViewController::isPictureAnimating() const
{
    // True from the picture animation's start until its third step stops the timer.
    return m_girlTimer->isActive();
}

bool SquareEncounteViewController::isSearchAnimating() const
{
    return m_encounteTimer->isActive();
}

void SquareEncounteViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StyleSheet::globalStyleSheet().backgroundColor());
    setPalette(palette);
    setupPictures();
    // setupCard reads the prompt's geometry, so the pictures must be built first.
    setupCard();
    // The first run of the picture keeps shakes away for a moment.
    m_girlTimer->start(kFirstPictureIntervalMs);
    // Shows the first frame at once and advances the step, so the first expiry shows the shaken
    // frame.
    updateGirlImage();
}

void SquareEncounteViewController::setupPictures()
{
    m_girlImage = new QLabel(this);
    m_girlImage->setGeometry(kGirlFrame);
    // showImage sizes the pixmap to the label, so each label gets its geometry before its image.
    showImage(m_girlImage, kGirlImage, &m_girlImageName);

    m_textLabel = new Label(kPrompt, this);
    // QRect::bottom() is top+height−1, hence the +1 before adding the gap.
    m_textLabel->setGeometry(0, kGirlFrame.bottom() + 1 + kTextGap, 320, kTextHeight);
    m_textLabel->setFont(Fonts::arial(18));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setBackgroundColor(Qt::transparent);

    m_encountingImage = new QLabel(this);
    m_encountingImage->setGeometry(kSideImageFrame);
    // The hidden searching picture already holds its first frame when a search shows it.
    showImage(m_encountingImage, kSearchingImages.first(), &m_encountingImageName);
    m_encountingImage->hide();

    m_noEncounterImage = new QLabel(this);
    m_noEncounterImage->setGeometry(kSideImageFrame);
    // No name is tracked for the nobody picture.
    showImage(m_noEncounterImage, kNobodyImage, nullptr);
    m_noEncounterImage->hide();
}

void SquareEncounteViewController::setupCard()
{
    m_encounterView = new EncounterUserView(this);
    m_encounterView->move(kCardLeft, m_textLabel->geometry().bottom() + 1 + kCardGap);
    // Chat and add-friend taps on the card arrive in onChatTapped and onAddFriendTapped.
    m_encounterView->setDelegate(this);
    m_encounterView->hide();
}

void SquareEncounteViewController::viewWillAppear(bool animated)
{
    QXViewController::viewWillAppear(animated);
    // Each appearance returns to the prompt, so a card or "nobody" result from before a chat is
    // not shown again.
    updateViewStatus(Status::Idle);
}

void SquareEncounteViewController::viewDidAppear(bool animated)
{
    QXViewController::viewDidAppear(animated);
    // Shakes count only while the screen is seen: a chat opened from the card does
    // not start searches behind it.
    if (!m_motionConnection) {
        m_motionConnection = connect(&Motion::shared(), &Motion::sampled, this,
            &SquareEncounteViewController::accelerometerDidAccelerate);
    }
}

void SquareEncounteViewController::viewWillDisappear(bool animated)
{
    disconnect(m_motionConnection);
    // Resetting to an empty connection makes isListening false and lets the next viewDidAppear
    // reconnect.
    m_motionConnection = {};
    QXViewController::viewWillDisappear(animated);
}

void SquareEncounteViewController::showImage(QLabel* view, const QString& name, QString* shownName)
{
    view->setPixmap(ImageLoader::shared().pixmap(name, view->size(), view->devicePixelRatioF()));
    if (shownName)
        *shownName = name;
}

void SquareEncounteViewController::updateViewStatus(Status status)
{
    // Before the views exist, nothing changes, not even m_status.
    if (!isViewLoaded())
        return;
    m_status = status;
    switch (status) {
    case Status::Idle:
        // Idle restores the normal picture only after a "nobody" result. A frame of a running
        // animation is left alone.
        if (m_girlImageName == kNobodyGirlImage)
            showImage(m_girlImage, kGirlImage, &m_girlImageName);
        m_textLabel->show();
        m_encountingImage->hide();
        m_noEncounterImage->hide();
        m_encounterView->hide();
        break;
    case Status::Searching:
        m_textLabel->show();
        m_encountingImage->show();
        m_noEncounterImage->hide();
        m_encounterView->hide();
        break;
    case Status::Found:
        m_textLabel->show();
        m_encountingImage->hide();
        m_noEncounterImage->hide();
        m_encounterView->show();
        break;
    case Status::Nobody:
        showImage(m_girlImage, kNobodyGirlImage, &m_girlImageName);
        m_textLabel->hide();
        m_encountingImage->hide();
        m_noEncounterImage->show();
        m_encounterView->hide();
        break;
    }
}

void SquareEncounteViewController::accelerometerDidAccelerate(const MotionSample& sample)
{
    // Samples are dropped during a search, below the threshold, and while the picture animation
    // runs.
    if (!m_canEncounting || !isShake(sample) || m_girlTimer->isActive())
        return;
    startSearch();
}

void SquareEncounteViewController::startSearch()
{
    // Cleared first, so samples arriving during the search are ignored.
    m_canEncounting = false;
    updateViewStatus(Status::Searching);
    // The card's add-friend state is reset here. It is set to true only by a matching add-friend
    // reply.
    m_encounterView->updateAddFriendButtonStatus(false);
    m_encounteTimer->start(kSearchingIntervalMs);
    // The first searching frame shows now rather than 200 ms later.
    updateEncountingImage();
    m_girlTimer->start(kPictureIntervalMs);
    updateGirlImage();
    // The request waits one second while both animations play.
    m_requestDelay->start(kRequestDelayMs);
}

void SquareEncounteViewController::getEncounter()
{
    const bool sent = m_request->find([this](const QJsonObject& user) { encounterFound(user); },
        [this](const QXError& error) { encounterFailed(error); });
    // When find reports nothing was sent, the searching cycle stops and shakes are accepted again
    // immediately. The status is left as it is.
    if (!sent) {
        m_encounteTimer->stop();
        m_canEncounting = true;
    }
}

void SquareEncounteViewController::encounterFound(const QJsonObject& user)
{
    // Stopped before the status changes, so the side picture is hidden on a fixed frame.
    m_encounteTimer->stop();
    updateViewStatus(Status::Found);
    // The card is filled from the reply in the same call that shows it.
    m_encounter.updateWithDictionary(user);
    m_encounterView->setEncounterInfo(m_encounter);
    m_canEncounting = true;
}

void SquareEncounteViewController::encounterFailed(const QXError& error)
{
    m_encounteTimer->stop();
    if (error.subCode() == kSubCodeNobody) {
        updateViewStatus(Status::Nobody);
    } else {
        // Not left half-way: the searching picture would stand still for good.
        updateViewStatus(Status::Idle);
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kFailedText);
    }
    // Set in both branches, so any reply reopens shakes.
    m_canEncounting = true;
}

void SquareEncounteViewController::updateGirlImage()
{
    // Three steps per run: normal, then shaken 300 ms later, then normal again with the timer
    // stopped. This totals about 600 ms during a search.
    switch (m_girlLoopIndex) {
    case 0:
        showImage(m_girlImage, kGirlImage, &m_girlImageName);
        m_girlLoopIndex = 1;
        break;
    case 1:
        showImage(m_girlImage, kGirlShakenImage, &m_girlImageName);
        m_girlLoopIndex = 2;
        // Restarted for the final step, so the timer stays active between steps.
        m_girlTimer->start();
        break;
    default:
        showImage(m_girlImage, kGirlImage, &m_girlImageName);
        m_girlTimer->stop();
        m_girlLoopIndex = 0;
        break;
    }
}

void SquareEncounteViewController::updateEncountingImage()
{
    showImage(m_encountingImage, kSearchingImages.at(m_encounteLoopindex), &m_encountingImageName);
    // With five frames, index 4 wraps to 0, giving a full cycle per second at 200 ms. The index is
    // not reset, so a new search continues the sequence where the last one stopped.
    m_encounteLoopindex = (m_encounteLoopindex + 1) % kSearchingImages.size();
}

void SquareEncounteViewController::onChatTapped()
{
    const qint64 id = m_encounter.id();
    // An id below 1 means no user has been found yet.
    if (id < 1)
        return;
    // The encounter is recorded on the account before the chat opens.
    AppAccount::account().addEncounterId(id);
    AppMap::map()->openUrl(QStringLiteral("qx://message/chat/%1").arg(id));
}

void SquareEncounteViewController::onAddFriendTapped()
{
    const qint64 id = m_encounter.id();
    if (id < 1)
        return;
    // Created on the first tap, with this screen as its delegate and Qt parent.
    if (!m_userRelationDelegate)
        m_userRelationDelegate = new QXUserRequestHandler(this, this);
    // One request for the card at a time.
    if (m_userRelationDelegate->hasRequestsInFlight())
        return;
    m_userRelationDelegate->addFriend(id);
}

void SquareEncounteViewController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler*, qint64 userId)
{
    // A reply for a user met before the latest shake leaves the new card alone.
    if (userId == m_encounter.id())
        m_encounterView->updateAddFriendButtonStatus(true);
}

void SquareEncounteViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler*, const QXError& error)
{
    // A reply with sub-code 2013 means the invitation was already sent. Every other failure gets
    // the general message.
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(
        error.subCode() == kSubCodeAlreadyInvited ? kAlreadyInvitedText : kRelationFailedText);
}
