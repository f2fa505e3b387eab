#pragma once

#include "messaging/QXMessageManagerDelegate.h"
#include "messaging/chat/ChattingChatManager.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/Button.h"
#include "shell/widgets/QXEmojiView.h"
#include "shell/widgets/QXEmojiViewDelegate.h"

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

class ChattingDataSource;
class QXMessageEntity;
class Timer;
struct AnimationOptions;
struct KeyboardNotice;

// "聊天": the member's chat with one other user (the peer). Shows the conversation,
// carries the input bar with its emoji panel, sends messages and the member's own
// chat states, and hears the peer's messages, chat states and receipts while it is
// on screen. Only a friend, or a stranger met less than 24 hours ago, may be written
// to; otherwise the conversation shows without an input bar.
//
// Own chat states: typing sends "composing" once; 5 to 10 s after the last change,
// or when the input empties, "active"; losing the focus "active" then "paused";
// leaving "active" then "gone" (the focus that leaves with the screen sends nothing
// of its own). Nothing is sent while the screen is away, so the peer never hears
// "active" after "gone".
class ChattingViewController final : public TableScreen,
                                     public QXMessageManagerDelegate,
                                     public QXEmojiViewDelegate
{
    Q_OBJECT
    // Read by the notification center: no chime for a message of the open chat.
    Q_PROPERTY(qint64 userId READ userId CONSTANT)

public:
    static constexpr int kComposingIntervalMs = 5000;
    static constexpr int kBarHeight = 44;
    static constexpr int kEmojiPanelHeight = 216;
    static constexpr int kAnimationMs = 250;
    static constexpr int kDelayedScrollMs = 300;

    /// `chat` null: the process-wide chat manager.
    explicit ChattingViewController(qint64 userId,
        std::unique_ptr<ChattingChatManager> chat = nullptr, QWidget* parent = nullptr);
    ~ChattingViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] int currentChatState() const { return m_currentChatState; }
    [[nodiscard]] bool isShowEmoji() const { return m_isShowEmoji; }
    /// Seconds since the epoch of the last change that left text; 0 when not composing.
    [[nodiscard]] double composingTimestamp() const { return m_composingTimestamp; }
    [[nodiscard]] bool isComposingTimerRunning() const;
    [[nodiscard]] QWidget* bannerView() const { return m_bannerView; }
    [[nodiscard]] QLineEdit* inputTextEditor() const { return m_inputTextEditor; }
    [[nodiscard]] Button* sendButton() const { return m_sendButton; }
    [[nodiscard]] Button* emojiButton() const { return m_emojiButton; }
    [[nodiscard]] QWidget* emojiKeyboard() const { return m_emojiKeyboard; }
    [[nodiscard]] QXEmojiView* emojiView() const { return m_emojiView; }
    [[nodiscard]] ChattingDataSource* chattingDataSource() const;

    /// Whether the member may write to the peer; shows the reason when not.
    [[nodiscard]] bool isEnableChatting();
    /// The text to send: leading and trailing line breaks removed; empty when the
    /// rest is blank.
    [[nodiscard]] static QString sendableText(const QString& typed);

    void sendMessage();
    void showEmoji();

    void didReceiveDeliverdResponse(const QString& messageId) override;
    void didReceiveChatStateUpdate(QXChatState state, qint64 userId) override;
    void didReceiveMessage(const QXMessageEntity& message) override;
    void didStoreKeptMessage(const QXMessageEntity& message) override;
    void didTouchEmojiView(QXEmojiView* emojiView, const QString& emoji) override;
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    void onComposingTimer();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void didShowModel(bool firstTime) override;
    // The base lays the table over the whole screen at each step of a load; the
    // input bar and the keyboard keep their share.
    void modelDidStartLoad(RequestModel* model) override;
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;
    void modelDidChange(RequestModel* model) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addInputBanner();
    void layoutViews();
    void removeInputBanner();
    void setChatState(int state);
    void textEditorDidChange();
    void textEditorDidEndEditing();
    /// Whether a message is added to the rows shown (else the chat is read again).
    [[nodiscard]] bool rowsTakeMessages();
    /// Puts the messages among the rows where their dates go, then scrolls to the
    /// bottom, or to the oldest one delivered late. False when every one was shown
    /// already (a message shown from memory, stored since).
    bool addChattingMessages(const std::vector<QXMessageEntity>& messages);
    /// `fromBottom`: the member was at the bottom before it came.
    void scrollToLateRow(int row, bool fromBottom);
    void showArrived();
    void showLater(const QXMessageEntity& message);
    void showComposing(bool composing);
    void scrollToBottomAnimated(bool animated);
    void delayedScrollToBottomAnimated(bool animated);
    /// `slide`: the keyboard's when following it, the emoji panel's otherwise.
    void changeLayoutByKeyboardTop(int keyboardTop, const AnimationOptions& slide);
    void presentEmojiKeyboard();
    void dismissEmojiKeyboard();
    void observeKeyboard();
    void stopObservingKeyboard();
    void keyboardWillShow(const KeyboardNotice& notice);
    void keyboardWillHide(const KeyboardNotice& notice);
    void reloadChat();
    void startComposingTimer();
    void stopComposingTimer();
    [[nodiscard]] int screenHeight() const;
    [[nodiscard]] int conversationRowCount() const;
    [[nodiscard]] QXMessageManager* manager() const;

    qint64 m_userId = 0;
    std::unique_ptr<ChattingChatManager> m_chat;
    int m_currentChatState = 0;
    bool m_isShowEmoji = false;
    bool m_listening = false;
    double m_composingTimestamp = 0;
    Timer* m_composingTimer = nullptr;
    int m_tableHeight = -1; // -1: the whole screen
    QPointer<QWidget> m_bannerView;
    QPointer<QLineEdit> m_inputTextEditor;
    QPointer<Button> m_sendButton;
    QPointer<Button> m_emojiButton;
    QPointer<QWidget> m_emojiKeyboard;
    QPointer<QXEmojiView> m_emojiView;
    QList<QMetaObject::Connection> m_keyboardConnections;
    // Messages of the peer heard since the last turn of the loop, shown together.
    std::vector<QXMessageEntity> m_arrived;
    bool m_arrivedAudibly = false; // one of m_arrived is news to the member
};
