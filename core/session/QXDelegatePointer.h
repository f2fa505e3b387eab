#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without owning it. When the delegate is also a QObject its
// destruction is noticed and get() answers null from then on, so no callback
// reaches a destroyed object; any other delegate must outlive its sender or
// clear itself.
template <typename T> class QXDelegatePointer final
{
public:
    QXDelegatePointer() = default;

    void reset(T* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = !m_object.isNull();
    }

    [[nodiscard]] T* get() const
    {
        if (m_isObject && m_object.isNull())
            return nullptr;
        return m_delegate;
    }

private:
    T* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
