#pragma once

#include "platform/kit/KeyboardLayout.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QTimer;

// The keyboard's keys. A tap on a key types into the field the panel serves (the
// window's text input that has the focus): letters, digits and signs as typed
// text, shift for one capital, delete, space and a return key titled as the field
// asks. Number fields get a number pad. The panel never takes the focus and
// swallows touches between the keys, as a real keyboard would.
class KeyboardPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardPanel(QWidget* parent = nullptr);

    /// The field the keys type into; its input hints pick the face (number pad,
    /// e-mail letters, letters) and it names the return key. Null: keys do nothing.
    void setTarget(QWidget* field);
    [[nodiscard]] QWidget* target() const { return m_target; }

    [[nodiscard]] KeyboardLayout::Face face() const { return m_face; }
    [[nodiscard]] bool isShifted() const { return m_shifted; }
    /// The keys of the face shown, laid out for the panel's size when first asked for.
    [[nodiscard]] const QList<KeyboardKey>& keys() const;
    /// The key called `name` on the face shown (KeyboardKey::name()).
    [[nodiscard]] std::optional<KeyboardKey> key(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    [[nodiscard]] int keyAt(const QPointF& pos) const;
    void act(const KeyboardKey& key);
    void repeatDelete();

    QPointer<QWidget> m_target;
    KeyboardLayout::Face m_face = KeyboardLayout::Face::Letters;
    bool m_shifted = false;
    QString m_returnTitle;
    bool m_returnActs = false;
    mutable QList<KeyboardKey> m_keys;
    // A window that never shows its keyboard never lays its keys out.
    mutable bool m_keysStale = true;
    int m_pressed = -1;
    QTimer* m_repeat = nullptr;
    bool m_repeated = false; // the held delete key has already deleted
};
