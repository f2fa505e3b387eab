#pragma once

#include "publishing/compose/QXPostItem.h"
#include "publishing/compose/QXPostType.h"
#include "shell/base/QXViewController.h"

#include <QPointer>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QXPostBar;
class QXPostHintLabel;
struct KeyboardNotice;

// The base of every screen on which the member writes something (moods, photos, events,
// wall posts, feedback, comments, replies, reports, the signature):
//
//   +----------------------------------+
//   | text view (5, 5, W-10, H-kh-50)  |  grey placeholder while empty
//   +----------------------------------+
//   | post bar: tabs ...         [140] |  40 high, counter at its right end
//   +----------------------------------+
//   | the keyboard, or in its place    |  kh = the keyboard's height (216)
//   | the chosen pane                  |
//   +----------------------------------+
//
// The compose type decides which tabs show and which pane comes first. The voice tab
// has no pane: it starts speech input, whose text is appended to the end of the text.
// A subclass sets its type (before the view loads), its bar items and its submit; on
// submit it reads validatedText() and objectForPane().
//
// Panes come from QXPostPaneRegistry; a slot without a registered pane hides its tab.
class QXPostController : public QXViewController
{
    Q_OBJECT

public:
    static constexpr int kBarHeight = 40;
    static constexpr int kKeyboardHeight = 216;
    static constexpr int kSlideMs = 300;
    static constexpr int kDefaultMaxCharacters = 140;
    static inline const QString kEmptyTextMessage = QStringLiteral("文字不能为空");
    static inline const QString kTooLongMessage = QStringLiteral("字数超过限制");

    explicit QXPostController(QWidget* parent = nullptr);
    ~QXPostController() override;

    [[nodiscard]] int type() const { return m_type; }
    /// Must be set before the view loads.
    void setType(int type) { m_type = type; }
    [[nodiscard]] int maxCharacters() const { return m_maxCharacters; }
    /// Refreshes the counter when the view is loaded.
    void setMaxCharacters(int maxCharacters);
    [[nodiscard]] QString ploceholder() const { return m_placeholder; }
    void setPloceholder(const QString& placeholder);

    [[nodiscard]] QPlainTextEdit* textView() const { return m_textView; }
    /// Replaces the text (a preset); the caret goes to its end.
    void setText(const QString& text);
    [[nodiscard]] QString text() const;
    [[nodiscard]] QXPostBar* postBar() const { return m_postBar; }
    [[nodiscard]] QXPostHintLabel* hintLabel() const { return m_hintLabel; }
    [[nodiscard]] QLabel* placeholderLabel() const { return m_placeholderLabel; }
    [[nodiscard]] QWidget* containerView() const { return m_containerView; }
    /// Length of the text at the last change, in UTF-16 units.
    [[nodiscard]] int charCount() const { return m_charCount; }

    /// The pane in the container, or kQXPostPaneNone before the first choice.
    [[nodiscard]] int selectedPane() const { return m_selectedPane; }
    [[nodiscard]] Screen* selectedViewController() const;
    /// The pane controller of `pane`, or null (the voice slot, an unregistered pane).
    [[nodiscard]] Screen* paneController(int pane) const;

    /// The value of the pane in that slot, or null when it has none.
    [[nodiscard]] QXPostItemPtr objectForPane(int pane) const;
    template <class T> [[nodiscard]] std::shared_ptr<T> objectForPane(int pane) const
    {
        return std::dynamic_pointer_cast<T>(objectForPane(pane));
    }

    /// Changes the tab of `pane` as the QXPostTabStatus says.
    void setStatus(int status, int pane);
    /// Shows `pane` in the container, sliding it in from the side of its tab when
    /// animated.
    void setSelectedPane(int pane, bool animated);

    /// Refreshes the placeholder and the counter; panes call it after changing the text.
    void textViewDidChange();
    /// Appends `text` to the end of the text (speech results).
    void onUpdateTextView(const QString& text);

    /// Whether the keyboard stands under the bar (the text view has the focus).
    [[nodiscard]] bool isKeyboardUp() const;
    /// Whether speech input runs.
    [[nodiscard]] bool isListening() const { return m_listening; }
    /// The keyboard comes up for the text view, or goes down.
    void raiseKeyboard();
    void lowerKeyboard();

    /// What the text is trimmed of before it is checked and sent.
    enum class TextTrim {
        /// Blanks and line breaks: a text of line breaks is empty.
        Whitespace,
        /// Spaces and tabs only: a text of line breaks is text.
        Blanks,
    };
    void setTextTrim(TextTrim trim) { m_textTrim = trim; }

    /// The trimmed text when it may be sent; otherwise shows why not ("文字不能为空",
    /// "字数超过限制", or the composer's own words) as an alert and returns nothing.
    [[nodiscard]] std::optional<QString> validatedText(bool allowEmpty = false,
        const QString& emptyMessage = kEmptyTextMessage,
        const QString& tooLongMessage = kTooLongMessage) const;
    [[nodiscard]] QString trimmedText() const;

    [[nodiscard]] bool wantsBackItem() const override { return false; }

    /// The post bar chose tab `index` (a tap, or its index set from code).
    virtual void tabSelected(int index);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// The keyboard moves: lay the text, bar and container out around a keyboard of
    /// `bounds`' size.
    virtual void keyboardWillAppear(bool animated, const QRect& bounds, int durationMs = 0);
    virtual void keyboardWillDisappear(bool animated, const QRect& bounds, int durationMs = 0);

private:
    void buildView();
    void buildTabs();
    void createPanes();
    void layoutForKeyboard(const QSize& keyboard, bool animated, int durationMs);
    void connectKeyboard();
    void disconnectKeyboard();
    void startSpeech();
    /// Where the speech dialog goes (window coordinates): the pane's place.
    [[nodiscard]] std::optional<QPoint> speechDialogOrigin() const;
    void speechDidEnd();
    void setListening(bool listening);
    void showPane(Screen* pane, const QRect& frame);
    void hidePane(Screen* pane, bool animated);

    int m_type = QXPostTypePlain;
    int m_maxCharacters = kDefaultMaxCharacters;
    TextTrim m_textTrim = TextTrim::Whitespace;
    QString m_placeholder;
    int m_charCount = 0;
    int m_selectedPane = kQXPostPaneNone;
    bool m_listening = false;
    bool m_raiseKeyboardOnAppear = false;
    // Whether the keyboard belongs under the bar now (raised by the screen or by a
    // finger on the text), as opposed to focus the toolkit hands back on its own.
    bool m_keyboardWanted = false;
    QSize m_keyboardSize;

    QXPostBar* m_postBar = nullptr;
    QXPostHintLabel* m_hintLabel = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QLabel* m_placeholderLabel = nullptr;
    QWidget* m_containerView = nullptr;
    QPointer<QWidget> m_touchBlocker;
    std::array<QPointer<Screen>, kQXPostPaneCount> m_panes;
    QList<QMetaObject::Connection> m_keyboardConnections;
};
