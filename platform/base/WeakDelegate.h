#pragma once

#include <QObject>
#include <QPointer>

// A delegate (or listener) held without owning it. When the delegate is also a QObject
// its destruction is noticed and get() answers null from then on, so no callback
// reaches a destroyed object; any other delegate must outlive its sender or clear
// itself. Needs only Qt Core, so every layer of platform/ may hold one.
template <typename T> class WeakDelegate final
{
public:
    WeakDelegate() = default;
    explicit WeakDelegate(T* delegate) { reset(delegate); }

    void reset(T* delegate = nullptr)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = !m_object.isNull();
    }

    /// The delegate, or null when none is set or it has been destroyed.
    [[nodiscard]] T* get() const
    {
        if (m_isObject && m_object.isNull())
            return nullptr;
        return m_delegate;
    }
    [[nodiscard]] explicit operator bool() const { return get() != nullptr; }

    /// Whether `delegate` is the one that was set, alive or not (to find it in a list).
    [[nodiscard]] bool is(const T* delegate) const { return m_delegate == delegate; }

private:
    T* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
