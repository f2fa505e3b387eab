#pragma once

#include "platform/kit/ChoiceOverlay.h"

class Label;

// The bottom sheet of choices: a title, an optional content view (a picker, a preview),
// the buttons and a cancel button, sliding up over a dimmed window that takes every
// touch. A button answers through the handler with its index; then the sheet slides
// away and deletes itself.
//
// Button indexes: the destructive button (when given) is 0, the other titles follow,
// the cancel button comes last; addButton() appends, and setCancelButtonIndex() /
// setDestructiveButtonIndex() mark any of them. The cancel button is always drawn at
// the bottom, set apart from the others.
//
//   +------------------------------------+  320 wide, at the window's bottom edge
//   |               title                |  14, wraps
//   | [ content view, own height ]       |  full width (pickers) or inset
//   | [          choice 0           ]    |  44 high, 10 pt inset
//   | [          choice 1           ]    |
//   |                                    |
//   | [           cancel            ]    |
//   +------------------------------------+
//
// With buttonsInOneRow the buttons share one row (a picker's cancel and confirm).
class ActionSheet : public ChoiceOverlay
{
    Q_OBJECT

public:
    static constexpr int kButtonHeight = 44;
    static constexpr int kSlideMs = 300;

    explicit ActionSheet(const QString& title = QString(),
        const QString& cancelButtonTitle = QString(),
        const QString& destructiveButtonTitle = QString(),
        const QStringList& otherButtonTitles = {}, QWidget* parent = nullptr);
    /// A sheet of choices, each doing its own action while `owner` lives; the cancel
    /// button (when given) only closes it.
    ActionSheet(QObject* owner, const QString& title, const QList<Action>& actions,
        const QString& cancelButtonTitle, QWidget* parent = nullptr);
    ~ActionSheet() override;

    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);

    /// -1 when there is none.
    [[nodiscard]] int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    [[nodiscard]] int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    /// The first button that is neither cancel nor destructive, or -1.
    [[nodiscard]] int firstOtherButtonIndex() const;

    /// Lays the buttons side by side in one row, in index order, with no gap for cancel.
    void setButtonsInOneRow(bool oneRow);
    [[nodiscard]] bool buttonsInOneRow() const { return m_oneRow; }

    /// A view between the title and the buttons at its own height. With `fullWidth`
    /// it spans the sheet (a picker), else it is inset like the buttons. Owned.
    void setContentView(QWidget* view, bool fullWidth = false);
    [[nodiscard]] QWidget* contentView() const { return m_contentView; }

    /// Slides the sheet up over the window of `view` (default: the key window). From then
    /// on the window owns it.
    void showInView(QWidget* view = nullptr);

    /// The sliding part, in window coordinates.
    [[nodiscard]] QWidget* sheet() const { return m_sheet; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    /// Height of the sliding part for its current content.
    [[nodiscard]] int sheetHeight() const;

protected:
    /// Lays the sheet out again; subclasses call it after changing their content.
    void relayout();

    QWidget* buttonParent() override { return m_sheet; }
    void buttonsChanged() override;
    void animateOut(std::function<void()> done) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] int layoutSheet(bool apply);

    QWidget* m_backdrop = nullptr;
    QWidget* m_sheet = nullptr;
    Label* m_titleLabel = nullptr;
    QWidget* m_contentView = nullptr;
    bool m_contentFullWidth = false;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_oneRow = false;
};
