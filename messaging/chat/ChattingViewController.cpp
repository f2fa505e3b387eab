/*
 * The chat screen for one peer: ChattingDataSource rows over an input bar that sends typed text
 * through the chat manager and reports the member's typing state. While the screen is visible, the
 * manager reports messages, stored messages, receipts and the peer's state as delegate calls.
 * Arrivals gather in m_arrived and are shown in one pass by showArrived(), which inserts rows
 * directly or, with no rows or a load pending, loads the model again. layoutViews() places the
 * table and bar from m_tableHeight, which the keyboard and emoji panel set. Appearing registers
 * the delegate and keyboard observers; disappearing removes them and sends "gone".
 */
#include "messaging/chat/ChattingViewController.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "messaging/QXMessageManager.h"
#include "messaging/chat/ChattingComposingItem.h"
#include "messaging/chat/ChattingDataSource.h"
#include "messaging/chat/ChattingModel.h"
#include "messaging/chat/MessageTextScreen.h"
#include "messaging/notify/QXAudioManager.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Clock.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Timer.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/widgets/QXEmojiView.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("聊天");
const QString kComposingTitle = QStringLiteral("正在输入...");
const QString kEncounterExpiredText
    = QStringLiteral("邂逅已超过24小时，请加对方为好友后继续聊天。");
const QString kNotFriendText = QStringLiteral("请先加对方为好友后再聊天。");
const QString kEmptyInputText = QStringLiteral("请输入内容!");
const QString kNotConnectedText = QStringLiteral("消息服务器连接中，稍后请重新发送...");
// 86400 seconds, one day: the time after an encounter during which a peer who is not a friend may
// still chat.
constexpr qint64 kEncounterSeconds = 86400;

void showAlert(const QString& text)
{
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(text);
}

// How the bar follows the keyboard: over the keyboard's time and on its curve.
AnimationOptions keyboardSlide(const KeyboardNotice& notice)
{
    // A notice with no duration (zero or less) falls back to kAnimationMs, so the bar still slides
    // rather than jumping.
    AnimationOptions slide = AnimationOptions::lasting(
        notice.durationMs > 0 ? notice.durationMs : ChattingViewController::kAnimationMs);
    slide.easing = QEasingCurve(Keyboard::kCurve);
    return slide;
}

} // namespace

ChattingViewController::ChattingViewController(
    qint64 userId, std::unique_ptr<ChattingChatManager> chat, QWidget* parent)
    : TableScreen(parent)
    , m_userId(userId)
    , m_chat(chat ? std::move(chat) : std::make_unique<ChattingChatManager>())
{
    setTitle(kTitle);
    setVariableHeightRows(true);
    m_composingTimer = new Timer(this);
    m_composingTimer->setInterval(kComposingIntervalMs);
    m_composingTimer->setCallback([this] { onComposingTimer(); });
    // It is started again in viewWillAppear(); startComposingTimer() leaves a running timer alone.
    startComposingTimer();
    // isEnableChatting() alerts on refusal, so a screen for a peer who may not chat shows its
    // alert while it is built and gets no input bar.
    if (isEnableChatting())
        addInputBanner();
}

ChattingViewController::~ChattingViewController()
{
    // The delegate goes first, so no manager report reaches a screen that is being torn down.
    if (QXMessageManager* chat = manager())
        chat->removeDelegate(this);
    // The input goes first, while this screen is whole: its losing the focus reports
    // to nobody.
    stopObservingKeyboard();
    if (m_inputTextEditor) {
        m_inputTextEditor->removeEventFilter(this);
        m_inputTextEditor->disconnect(this);
    }
    // After removeInputBanner() these pointers are null, so the deletes do nothing and the
    // scheduled deleteLater() removes the views.
    delete m_bannerView.data();
    delete m_emojiKeyboard.data();
}

QXMessageManager* ChattingViewController::manager() const
{
    return m_chat->manager();
}

ChattingDataSource* ChattingViewController::chattingDataSource() const
{
    // qobject_cast gives null before createModel() has run, and every caller checks for it.
    return qobject_cast<ChattingDataSource*>(dataSource());
}

bool ChattingViewController::isComposingTimerRunning() const
{
    return m_composingTimer->isActive();
}

void ChattingViewController::createModel()
{
    // The source takes the manager as it is now; a null one makes the source use the process-wide
    // chat manager.
    setDataSource(new ChattingDataSource(m_userId, manager()));
}

TableViewDelegate* ChattingViewController::createDelegate()
{
    return new QXBaseTableViewVarHeightDelegate(this);
}

// --- Who may chat -----------------------------------------------------------------

bool ChattingViewController::isEnableChatting()
{
    // Friends may always chat. An encounter may chat only within a day of its date, and one with
    // no valid date counts as expired. Anyone else is refused. Each refusal shows an alert, so
    // every call can alert.
    const AppAccount& account = AppAccount::account();
    if (account.relationByUserId(m_userId) == QXUserRelation::Friend)
        return true;
    if (account.encounterId().contains(m_userId)) {
        const QDateTime met = account.encounterDate().value(m_userId);
        // For example, a meeting 23 hours ago gives 82800 < 86400 and chatting is allowed; one 25
        // hours ago gives 90000 and is refused with the expired alert.
        if (met.isValid() && met.secsTo(Clock::now()) < kEncounterSeconds)
            return true;
        showAlert(kEncounterExpiredText);
        return false;
    }
    showAlert(kNotFriendText);
    return false;
}

// --- Input bar --------------------------------------------------------------------

//   x 0      44 45                   245  254      310 320
//     +--------+----------------------+----+--------+---+  bar: 44 high, at the
//     | emoji  | ( input 200 x 29 )   |    | 发送    |   |  bottom of the screen
//     +--------+----------------------+----+--------+---+  (above the keyboard)
void ChattingViewController::addInputBanner()
{
    // Built before the screen has its size: the phone's width.
    const int w = AppContext::screenSize().width();
    // The bar is a child of this screen; layoutViews() sets its frame below the table.
    auto* bar = new QWidget(this);
    m_bannerView = bar;
    auto* background = new QXMenuImageView(bar);
    background->setImage(QStringLiteral("messageToolbarBG.png"));
    background->setGeometry(0, 0, w, kBarHeight);

    auto* inputBackground = new QXMenuImageView(bar);
    inputBackground->setImage(QStringLiteral("messageInputBGImage.png"), 14, 14);
    inputBackground->setGeometry(45, 7, 200, 29);

    m_inputTextEditor = new QLineEdit(bar);
    // The editor's frame (43, 2, 213 x 37) reaches past the drawn field (45, 7, 200 x 29). With no
    // frame and a transparent style, only the background image shows.
    m_inputTextEditor->setGeometry(43, 2, 213, 37);
    m_inputTextEditor->setPlaceholderText(QStringLiteral("请输入内容"));
    Keyboard::setReturnKeyType(m_inputTextEditor, Qt::EnterKeySend);
    m_inputTextEditor->setFrame(false);
    // The keyboard comes up when the member touches the input, not when the window opens.
    m_inputTextEditor->setFocusPolicy(Qt::ClickFocus);
    m_inputTextEditor->setFont(Fonts::system(15));
    // The 20-pixel right margin keeps text off the field's right end.
    m_inputTextEditor->setTextMargins(8, 0, 20, 0);
    m_inputTextEditor->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    connect(m_inputTextEditor, &QLineEdit::textChanged, this, [this] { textEditorDidChange(); });
    connect(m_inputTextEditor, &QLineEdit::returnPressed, this, [this] {
        // No line break is typed; an empty input has no return key.
        if (!m_inputTextEditor->text().isEmpty())
            sendMessage();
    });
    // The filter catches the editor's focus loss, which eventFilter() turns into
    // textEditorDidEndEditing().
    m_inputTextEditor->installEventFilter(this);

    m_sendButton = new Button(bar);
    // 56 wide with its right edge at 310, matching the diagram.
    m_sendButton->setGeometry(310 - 56, 7, 56, 30);
    m_sendButton->setTitle(QStringLiteral("发送"));
    m_sendButton->setTitleColor(Qt::white);
    m_sendButton->setTitleFont(Fonts::system(14));
    m_sendButton->setBackgroundImage(
        ImageLoader::shared().stretchableImage(QStringLiteral("messageToolbarButton.png"), 15, 15));
    m_sendButton->setBackgroundImage(ImageLoader::shared().stretchableImage(
                                         QStringLiteral("messageToolbarButton_down.png"), 15, 15),
        ControlState::Highlighted);
    connect(m_sendButton, &Control::touchUpInside, this, [this] { sendMessage(); });

    m_emojiButton = new Button(bar);
    m_emojiButton->setGeometry(0, 2, 44, 40);
    m_emojiButton->setImage(
        ImageLoader::shared().pixmap(QStringLiteral("messageToolbarEmoji.png")));
    connect(m_emojiButton, &Control::touchUpInside, this, [this] { showEmoji(); });

    tableView()->setSeparatorColor(QColor());

    // The panel that stands in for the keyboard; put on screen by presentEmojiKeyboard().
    m_emojiKeyboard = new QWidget(this);
    m_emojiKeyboard->setAutoFillBackground(true);
    QPalette palette = m_emojiKeyboard->palette();
    palette.setColor(QPalette::Window, QColor(233, 233, 233));
    m_emojiKeyboard->setPalette(palette);
    m_emojiKeyboard->resize(w, kEmojiPanelHeight);
    m_emojiKeyboard->hide();
    // The emoji grid sits 16 pixels down inside the panel, 200 high, the full width.
    m_emojiView = new QXEmojiView(QRect(0, 16, w, 200), m_emojiKeyboard);
    m_emojiView->setDelegate(this);

    // A height of -1 means no keyboard or panel, so layoutViews() gives the table everything above
    // the bar.
    m_tableHeight = -1;
    bar->show();
    layoutViews();
}

void ChattingViewController::resizeEvent(QResizeEvent* event)
{
    TableScreen::resizeEvent(event);
    layoutViews();
}

// The table takes the top, down to m_tableHeight or, when that is -1, down to the bar; the bar
// goes right below it. For example, a screen 416 high with a bar of 44 gives a table of 372 and
// the bar at y 372. Views in the middle of a slide are skipped, so a running animation is not cut
// short.
void ChattingViewController::layoutViews()
{
    const int barHeight = m_bannerView ? kBarHeight : 0;
    const int tableHeight = m_tableHeight >= 0 ? m_tableHeight : height() - barHeight;
    if (hasTableView() && !Animator::isAnimating(tableView()))
        tableView()->setGeometry(0, 0, width(), tableHeight);
    if (m_bannerView && !Animator::isAnimating(m_bannerView)) {
        m_bannerView->setGeometry(0, tableHeight, width(), kBarHeight);
        // Raising keeps the bar above the table and any view the base class put on the screen.
        m_bannerView->raise();
    }
}

void ChattingViewController::removeInputBanner()
{
    // deleteLater is used because this can run from sendMessage(), which is called from the send
    // button's own signal; deleting at once would destroy the sender while it emits.
    if (m_emojiKeyboard)
        m_emojiKeyboard->deleteLater();
    if (m_bannerView)
        m_bannerView->deleteLater();
    m_bannerView = nullptr;
    m_emojiKeyboard = nullptr;
    // With the bar gone, the table fills the whole height at the next layout.
    m_tableHeight = -1;
    layoutViews();
}

// --- Sending ----------------------------------------------------------------------

QString ChattingViewController::sendableText(const QString& typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    const auto isLineBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (begin < end && isLineBreak(typed.at(begin)))
        ++begin;
    while (end > begin && isLineBreak(typed.at(end - 1)))
        --end;
    const QString text = typed.mid(begin, end - begin);
    return text.trimmed().isEmpty() ? QString() : text;
}

void ChattingViewController::sendMessage()
{
    // A member no longer allowed to chat (for example, an encounter past its day) loses the bar
    // and the screen leaves, after the alert from isEnableChatting().
    if (!isEnableChatting()) {
        removeInputBanner();
        if (NavigationStack* stack = navigationStack())
            stack->pop(true);
        return;
    }
    if (!m_inputTextEditor)
        return;
    const QString text = sendableText(m_inputTextEditor->text());
    if (text.isEmpty()) {
        showAlert(kEmptyInputText);
        return;
    }
    // Null means the manager did not send. Otherwise it returns the message as sent, which goes
    // straight into the rows.
    const std::optional<QXMessageEntity> sent = m_chat->sendMessage(text, m_userId);
    if (!sent) {
        // The text stays for another try; a chat that gave up says so, not "connecting".
        QXMessageManager* manager = m_chat->manager();
        showAlert(manager && manager->hasGivenUp()
                ? QString::fromUtf8(QXMessageManager::kConnectErrorText)
                : kNotConnectedText);
        return;
    }
    {
        // Clearing is no typing: no chat state goes out for it.
        const QSignalBlocker blocker(m_inputTextEditor);
        m_inputTextEditor->clear();
    }
    // The last keystroke is forgotten, so the composing timer does not send "active" for text
    // already sent.
    m_composingTimestamp = 0;
    // Pending arrivals get their rows first, so they are inserted before the message just sent.
    showArrived();
    if (rowsTakeMessages())
        addChattingMessages({ *sent });
    else
        reloadChat();
    // The message itself carries the active state.
    m_currentChatState = QXChatStateActive;
    m_chat->playSystemSound(QXSoundTypeSentChat);
}

// --- Own chat state ---------------------------------------------------------------

void ChattingViewController::setChatState(int state)
{
    // Only changes go out: a state equal to the last one sent is dropped.
    if (state == m_currentChatState)
        return;
    m_currentChatState = state;
    m_chat->sendChatStateUpdate(QXChatState(state), m_userId);
}

void ChattingViewController::textEditorDidChange()
{
    // Any text counts as composing, stamped in seconds; emptying the input goes back to active and
    // clears the stamp.
    if (!m_inputTextEditor->text().isEmpty()) {
        setChatState(QXChatStateComposing);
        m_composingTimestamp = double(Clock::nowMs()) / 1000.0;
    } else {
        setChatState(QXChatStateActive);
        m_composingTimestamp = 0;
    }
}

void ChattingViewController::textEditorDidEndEditing()
{
    // The focus that goes with the screen as it leaves is no end of editing: leaving
    // sends its own states.
    if (appearance() == Appearance::Disappearing || appearance() == Appearance::Disappeared)
        return;
    // The two calls always end in "paused"; "active" goes out first unless it is the current state
    // already, since setChatState() drops repeats.
    setChatState(QXChatStateActive);
    setChatState(QXChatStatePaused);
}

void ChattingViewController::onComposingTimer()
{
    if (m_composingTimestamp == 0)
        return;
    // For example, with an interval of 5000 ms, a stamp of 100.0 s and a time of 105.5 s give 5.5
    // > 5, so "active" is sent and the stamp clears; ticks before that do nothing.
    if (double(Clock::nowMs()) / 1000.0 - m_composingTimestamp > kComposingIntervalMs / 1000.0) {
        m_composingTimestamp = 0;
        setChatState(QXChatStateActive);
    }
}

void ChattingViewController::startComposingTimer()
{
    if (!m_composingTimer->isActive()) {
        m_composingTimer->start();
        onComposingTimer(); // fired once at once
    }
}

void ChattingViewController::stopComposingTimer()
{
    m_composingTimer->stop();
    // Clearing the stamp means a restart's immediate tick finds nothing to time out.
    m_composingTimestamp = 0;
}

bool ChattingViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only the editor's focus loss is handled, and the event is always passed on, never consumed.
    if (watched == m_inputTextEditor && event->type() == QEvent::FocusOut)
        textEditorDidEndEditing();
    return TableScreen::eventFilter(watched, event);
}

// --- What the chat manager reports ------------------------------------------------

void ChattingViewController::didReceiveChatStateUpdate(QXChatState state, qint64 userId)
{
    // Reports about other peers are ignored.
    if (userId != m_userId)
        return;
    showArrived(); // what came before the state is shown before it
    setTitle(state == QXChatStateComposing ? kComposingTitle : kTitle);
    showComposing(state == QXChatStateComposing);
}

void ChattingViewController::didReceiveMessage(const QXMessageEntity& message)
{
    if (message.userId() != m_userId)
        return;
    // Only messages that come through this call make the batch play a sound.
    m_arrivedAudibly = true;
    showLater(message);
}

void ChattingViewController::didStoreKeptMessage(const QXMessageEntity& message)
{
    // Its sound played when it arrived; now the rows can read it from the store.
    if (message.userId() == m_userId)
        showLater(message);
}

void ChattingViewController::showLater(const QXMessageEntity& message)
{
    // A burst is shown as one change: one read mark, one reload, one sound.
    m_arrived.push_back(message);
    // Only the first of a burst posts the call; later ones join m_arrived before it runs. Once
    // showArrived() empties the list, the next arrival posts again. A direct showArrived() in
    // between leaves the posted call an empty list, so it returns at once.
    if (m_arrived.size() == 1)
        MainQueue::post(this, [this] { showArrived(); });
}

void ChattingViewController::showArrived()
{
    if (m_arrived.empty())
        return;
    std::vector<QXMessageEntity> read = std::move(m_arrived);
    // A moved-from vector's contents are unspecified, so it is cleared to be sure it is empty.
    m_arrived.clear();
    const bool audible = std::exchange(m_arrivedAudibly, false);
    // Any arrival removes the typing row before rows are inserted.
    showComposing(false);
    bool shown = true;
    if (rowsTakeMessages()) {
        // Messages shown directly are marked read here; on the load path the model's load marks
        // them.
        if (QXMessageManager* chat = manager())
            chat->markRead(read);
        shown = addChattingMessages(read);
    } else {
        // Read from the store as unread, they are shown all, however many, and marked
        // read by the load.
        reloadChat();
    }
    // The sound plays only when rows changed and the batch is audible. A batch that was all shown
    // already plays nothing; the load path counts as shown.
    if (shown && audible)
        m_chat->playSystemSound(QXSoundTypeReceivedChat);
}

void ChattingViewController::didReceiveDeliverdResponse(const QString& messageId)
{
    // Pending arrivals are shown first, so the receipt can find its message among the rows.
    showArrived();
    QXMessageManager* chat = manager();
    // Only a message this member sent to this peer, as the store knows it, moves the marker.
    if (!chat || !chat->store().sentMessage(messageId, m_userId))
        return;
    ChattingDataSource* source = chattingDataSource();
    if (!source)
        return;
    const auto moved = source->updateDataSourceWithDeliveredMessageId(messageId);
    // A new position of 0 or below means the marker did not move, so there is nothing to redraw.
    if (!moved || moved->second <= 0)
        return;
    tableView()->reloadData();
    // A marker under the newest message would otherwise wait below the bottom edge.
    if (moved->second >= conversationRowCount() - 1)
        scrollToBottomAnimated(true);
}

// --- Rows -------------------------------------------------------------------------
// Everything here runs on the main thread, one report at a time, so the changes to
// the conversation never interleave.

int ChattingViewController::conversationRowCount() const
{
    // This is 0 with no source, or with only the head section, which is the case before messages
    // are loaded.
    const ChattingDataSource* source = chattingDataSource();
    if (!source || source->numberOfSections() < 2)
        return 0;
    return source->numberOfRowsInSection(ChattingDataSource::kConversationSection);
}

bool ChattingViewController::rowsTakeMessages()
{
    // Without rows, or while a load waits to lay the rows out again from what it read,
    // a message goes through a load, which reads it with the rest.
    const RequestModel* chatModel = model();
    return conversationRowCount() > 0 && !(chatModel && chatModel->isLoading());
}

bool ChattingViewController::addChattingMessages(const std::vector<QXMessageEntity>& messages)
{
    ChattingDataSource* source = chattingDataSource();
    if (!source || source->numberOfSections() < 2 || messages.empty())
        return false;
    // Measured before the insert: within one point of the bottom counts as at the bottom.
    const bool atBottom
        = tableView()->contentOffset().y() >= tableView()->maximumContentOffsetY() - 1;
    const int before = conversationRowCount();
    const std::optional<int> late = source->insertMessagesByDate(messages);
    // An unchanged count means every message was shown already: nothing reloads or scrolls, and
    // showArrived() plays no sound.
    if (conversationRowCount() == before)
        return false; // shown already
    tableView()->reloadData();
    // A late row lands among older ones; otherwise all the new rows went to the end.
    if (late)
        scrollToLateRow(*late, atBottom);
    else
        scrollToBottomAnimated(true);
    return true;
}

void ChattingViewController::scrollToLateRow(int row, bool fromBottom)
{
    TableView* table = tableView();
    const IndexPath path { ChattingDataSource::kConversationSection, row };
    // A member at the bottom stays there when the late one shows from there too;
    // otherwise the view goes to it, however far up it landed.
    const qreal bottomTop = table->maximumContentOffsetY() + table->contentInset().top();
    if (fromBottom && table->rectForRowAtIndexPath(path).top() >= bottomTop)
        scrollToBottomAnimated(true);
    else
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, true);
}

void ChattingViewController::showComposing(bool composing)
{
    ChattingDataSource* source = chattingDataSource();
    if (!source || source->numberOfSections() < 2)
        return;
    // The list is edited in place, then the table reloads.
    QList<TableItemPtr>& rows = source->sections()[ChattingDataSource::kConversationSection].items;
    if (rows.isEmpty())
        return;
    // The typing row is recognised only as the last row. Asking for the state it is already in
    // does nothing, and an empty conversation gets no typing row.
    const bool typingShown = dynamic_cast<ChattingComposingItem*>(rows.last().get()) != nullptr;
    if (typingShown && !composing) {
        rows.removeLast();
        tableView()->reloadData();
    } else if (!typingShown && composing) {
        rows.append(std::make_shared<ChattingComposingItem>(m_userId));
        tableView()->reloadData();
        scrollToBottomAnimated(true);
    }
}

void ChattingViewController::scrollToBottomAnimated(bool animated)
{
    const int rows = conversationRowCount();
    if (rows < 1 || !hasTableView())
        return;
    // The last row is brought to the top position; the table's own limits decide how far it can
    // go.
    tableView()->scrollToRowAtIndexPath({ ChattingDataSource::kConversationSection, rows - 1 },
        TableView::ScrollPosition::Top, animated);
}

void ChattingViewController::delayedScrollToBottomAnimated(bool animated)
{
    // Used after the table's height is animated; the scroll waits kDelayedScrollMs rather than
    // running at once against the old height.
    Timer::singleShot(
        kDelayedScrollMs, this, [this, animated] { scrollToBottomAnimated(animated); });
}

void ChattingViewController::didShowModel(bool firstTime)
{
    Q_UNUSED(firstTime)
    scrollToBottomAnimated(false);
}

void ChattingViewController::modelDidStartLoad(RequestModel* model)
{
    TableScreen::modelDidStartLoad(model);
    // Each model event runs the base first and then layoutViews(), so the bar stays below the
    // table and above what the base shows.
    layoutViews();
}

void ChattingViewController::modelDidFinishLoad(RequestModel* model)
{
    TableScreen::modelDidFinishLoad(model);
    layoutViews();
}

void ChattingViewController::modelDidFailLoadWithError(RequestModel* model, const ModelError& error)
{
    TableScreen::modelDidFailLoadWithError(model, error);
    layoutViews();
}

void ChattingViewController::modelDidCancelLoad(RequestModel* model)
{
    TableScreen::modelDidCancelLoad(model);
    layoutViews();
}

void ChattingViewController::modelDidChange(RequestModel* model)
{
    TableScreen::modelDidChange(model);
    layoutViews();
}

void ChattingViewController::reloadChat()
{
    // ChattingModel::load() ignores both arguments. A load asked for while one waits rebuilds the
    // list at once and shares the pending answer.
    if (RequestModel* chatModel = model())
        chatModel->load(RequestModel::kCachePolicyNetwork, false);
}

// --- Keyboard and emoji panel -----------------------------------------------------

int ChattingViewController::screenHeight() const
{
    const QWidget* top = window();
    // Without a separate window, a fixed height is assumed.
    return top && top != this ? top->height() : 480;
}

// Turns a keyboard top in window coordinates into this screen's coordinates and puts the bar just
// above it, no lower than the screen's bottom; the table takes what is above, never less than 0.
// For example, an origin of 64, a keyboard top of 264, a height of 416 and a bar of 44 give
// min(200, 416) - 44 = 156. A top of 480 gives 372, the bar at the bottom.
void ChattingViewController::changeLayoutByKeyboardTop(
    int keyboardTop, const AnimationOptions& slide)
{
    if (!m_bannerView)
        return;
    // Keyboard tops are window coordinates; the screen lies below the bars.
    const int originInWindow
        = window() && window() != this ? mapTo(window(), QPoint(0, 0)).y() : 64;
    const int barTop = std::min(keyboardTop - originInWindow, height()) - kBarHeight;
    // It is stored so that layoutViews(), on a resize or model event, keeps this layout instead of
    // filling the screen.
    m_tableHeight = std::max(0, barTop);
    Animator::setGeometry(tableView(), QRect(0, 0, width(), m_tableHeight), slide);
    Animator::setGeometry(m_bannerView, QRect(0, barTop, width(), kBarHeight), slide);
    delayedScrollToBottomAnimated(true);
}

void ChattingViewController::presentEmojiKeyboard()
{
    if (!m_emojiKeyboard)
        return;
    // The panel starts just below the bottom edge and slides up to sit flush with it.
    m_emojiKeyboard->setGeometry(0, height(), width(), kEmojiPanelHeight);
    m_emojiKeyboard->show();
    m_emojiKeyboard->raise();
    Animator::setGeometry(m_emojiKeyboard,
        QRect(0, height() - kEmojiPanelHeight, width(), kEmojiPanelHeight),
        AnimationOptions::lasting(kAnimationMs));
}

void ChattingViewController::dismissEmojiKeyboard()
{
    if (!m_emojiKeyboard || m_emojiKeyboard->isHidden())
        return;
    // The QPointer covers a panel deleted by removeInputBanner() before the slide ends.
    QPointer<QWidget> panel = m_emojiKeyboard;
    Animator::setGeometry(m_emojiKeyboard, QRect(0, height(), width(), kEmojiPanelHeight),
        AnimationOptions::lasting(kAnimationMs, [this, panel] {
            // A panel shown again meanwhile stays.
            if (panel && !m_isShowEmoji)
                panel->hide();
        }));
}

void ChattingViewController::showEmoji()
{
    if (!m_inputTextEditor)
        return;
    // Turning the panel off gives the editor focus back and brings the keyboard up; its willShow
    // notice then lays the bar out.
    if (m_isShowEmoji) {
        m_isShowEmoji = false;
        dismissEmojiKeyboard();
        m_inputTextEditor->setFocus(Qt::OtherFocusReason);
        if (Keyboard* keyboard = Keyboard::of(this); keyboard && !keyboard->isVisible())
            keyboard->show();
        return;
    }
    // The flag is set before the keyboard hides, so keyboardWillHide() returns early and the bar
    // stays over the panel. Clearing focus also sends the paused state through the event filter.
    m_isShowEmoji = true;
    m_inputTextEditor->clearFocus();
    if (Keyboard* keyboard = Keyboard::of(this); keyboard && keyboard->isVisible())
        keyboard->hide();
    presentEmojiKeyboard();
    // The panel's top as a window y: the screen height minus the panel's height.
    changeLayoutByKeyboardTop(
        screenHeight() - kEmojiPanelHeight, AnimationOptions::lasting(kAnimationMs));
}

void ChattingViewController::didTouchEmojiView(QXEmojiView*, const QString& emoji)
{
    if (!m_inputTextEditor)
        return;
    // With signals blocked, adding an emoji sends no composing state.
    const QSignalBlocker blocker(m_inputTextEditor);
    m_inputTextEditor->setText(m_inputTextEditor->text() + emoji);
}

void ChattingViewController::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{
    TableScreen::didSelectObject(object, indexPath);
    if (m_inputTextEditor)
        m_inputTextEditor->clearFocus();
    if (m_isShowEmoji) {
        m_isShowEmoji = false;
        dismissEmojiKeyboard();
        // The screen height as the keyboard top puts the bar back at the bottom.
        changeLayoutByKeyboardTop(screenHeight(), AnimationOptions::lasting(kAnimationMs));
    }
    MessageTextScreen::openFrom(this, object);
}

void ChattingViewController::keyboardWillShow(const KeyboardNotice& notice)
{
    // A rising keyboard replaces the emoji panel.
    m_isShowEmoji = false;
    dismissEmojiKeyboard();
    changeLayoutByKeyboardTop(notice.endFrame.top(), keyboardSlide(notice));
}

void ChattingViewController::keyboardWillHide(const KeyboardNotice& notice)
{
    // While the panel is up, the keyboard hiding leaves the bar above the panel.
    if (m_isShowEmoji)
        return;
    changeLayoutByKeyboardTop(notice.endFrame.top(), keyboardSlide(notice));
}

void ChattingViewController::observeKeyboard()
{
    Keyboard* keyboard = Keyboard::of(this);
    if (!keyboard)
        return;
    // The connections are kept so that stopObservingKeyboard() drops just these.
    m_keyboardConnections.append(connect(keyboard, &Keyboard::willShow, this,
        [this](const KeyboardNotice& notice) { keyboardWillShow(notice); }));
    m_keyboardConnections.append(connect(keyboard, &Keyboard::willHide, this,
        [this](const KeyboardNotice& notice) { keyboardWillHide(notice); }));
}

void ChattingViewController::stopObservingKeyboard()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_keyboardConnections))
        disconnect(connection);
    m_keyboardConnections.clear();
}

// --- Appearance -------------------------------------------------------------------

void ChattingViewController::viewWillAppear(bool animated)
{
    TableScreen::viewWillAppear(animated);
    QXMessageManager* chat = manager();
    // Removing before adding keeps a second appearance from registering twice with the manager or
    // the keyboard.
    if (chat)
        chat->removeDelegate(this);
    stopObservingKeyboard();
    observeKeyboard();
    if (chat)
        chat->addDelegate(this);
    // This restarts the timer that viewWillDisappear() stopped.
    startComposingTimer();
    // A load the base started already reads the store; otherwise read it again.
    if (RequestModel* chatModel = model(); chatModel && !chatModel->isLoading())
        reloadChat();
}

void ChattingViewController::viewDidAppear(bool animated)
{
    TableScreen::viewDidAppear(animated);
    CoreHooks::notificationCenter().setIsMessageListDirty(true);
    // Sent only if it changes the state: after a disappearance, the state is "gone".
    setChatState(QXChatStateActive);
    scrollToBottomAnimated(true);
}

void ChattingViewController::viewWillDisappear(bool animated)
{
    TableScreen::viewWillDisappear(animated);
    // Away means not typing: no tick may send "active" after the "gone" below.
    stopComposingTimer();
    // Like the end of editing, the calls end in "gone", with "active" first unless it is the
    // current state.
    setChatState(QXChatStateActive);
    setChatState(QXChatStateGone);
    if (QXMessageManager* chat = manager())
        chat->removeDelegate(this);
    stopObservingKeyboard();
}

void ChattingViewController::viewDidDisappear(bool animated)
{
    TableScreen::viewDidDisappear(animated);
    // Sent straight to the manager, not through setChatState(), so it goes out even though the
    // current state is already "gone".
    m_chat->sendChatStateUpdate(QXChatStateGone, m_userId);
}
