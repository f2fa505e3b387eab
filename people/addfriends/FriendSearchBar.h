#pragma once

#include <QWidget>

class Button;
class QLineEdit;

// The search bar over the hub's list: a rounded field for a nickname on the bar's
// pattern, and "取消" while a search is under way, which empties the field and ends it.
// Every change of the text is reported; the keyboard's search key puts it down and is
// reported too.
class FriendSearchBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static inline const QString kPlaceholder = QStringLiteral("输入昵称查找用户");

    explicit FriendSearchBar(QWidget* parent = nullptr);
    ~FriendSearchBar() override;

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] Button* cancelButton() const { return m_cancel; }
    [[nodiscard]] QString text() const;
    /// Empties the field and hides "取消".
    void cancel();
    /// The field gives up the focus (the keyboard goes down); the text stays.
    void endEditing();

signals:
    void textChanged(const QString& text);
    void searchKeyPressed(const QString& text);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutField();

    QLineEdit* m_field = nullptr;
    Button* m_cancel = nullptr;
};
