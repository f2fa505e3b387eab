#include "tools/demoserver/DemoUploads.h"

#include "tools/demoserver/DemoImages.h"

void DemoUploads::add(const QString& name, const QString& base64)
{
    if (m_worked.isEmpty()) {
        DemoImages::Upload upload = DemoImages::uploadBytes(base64);
        m_wanted.append({ std::move(upload.bytes), upload.pixelBytes });
        return;
    }
    // A second run names the pictures its first run did, in the same order.
    if (m_named.size() >= m_worked.size())
        demoFail(500);
    m_named.append({ name, m_worked.at(m_named.size()) });
}

bool DemoUploads::write(DemoImages& images)
{
    for (qsizetype i = 0; i < m_named.size(); ++i) {
        // Counted before: one that failed may be written in part.
        m_written = i + 1;
        if (!images.saveEncoded(m_named.at(i).first, m_named.at(i).second)) {
            removeWritten(images);
            return false;
        }
    }
    return true;
}

void DemoUploads::removeWritten(DemoImages& images)
{
    for (qsizetype i = 0; i < m_written; ++i)
        images.remove(m_named.at(i).first);
    m_written = 0;
}

void DemoUploads::removeReplaced(DemoImages& images)
{
    for (const QString& name : std::as_const(m_replaced))
        images.remove(name);
}
