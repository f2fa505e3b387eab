#pragma once

#include "tools/demoserver/DemoPictureWork.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class DemoImages;

// The pictures one request uploads, in the order its handler names them
// (DemoCall::saveUpload), and the stored uploads it replaces. A request that uploads
// runs twice. The first time each picture is only checked by its head and kept to be
// worked, and nothing the run did stays (DemoApi rolls it back); a run refused by any
// check hands nothing to the workers. Once the pictures are worked off the server's
// thread (DemoPictureWork) the request runs again with them, and they are written only
// if that run too has passed every check, in the step that commits its rows; what they
// replace is removed once that is committed (they are, if the commit fails). So a
// refused request writes nothing, whatever the order of its handler's checks.
class DemoUploads final
{
public:
    /// `worked`: the request's pictures as worked, for its second run; none for its first.
    explicit DemoUploads(QList<QByteArray> worked = {})
        : m_worked(std::move(worked))
    { }

    /// The handler's next uploaded picture (Base64 of a JPEG or PNG), to be stored under
    /// `name`. Fails with 400 when it is no picture or too large; nothing is written.
    void add(const QString& name, const QString& base64);
    /// A stored picture the request replaces: removed once the request is committed.
    void replace(const QString& name) { m_replaced.append(name); }

    /// After a first run that passed: the pictures it named, to be worked.
    [[nodiscard]] const QList<DemoPictureWork::Picture>& wanted() const { return m_wanted; }
    /// After a second run that passed, before its commit: writes its pictures. False,
    /// and none left written, when one could not be.
    [[nodiscard]] bool write(DemoImages& images);
    /// After a commit that failed: removes what write() wrote.
    void removeWritten(DemoImages& images);
    /// After the commit: removes what the request replaced.
    void removeReplaced(DemoImages& images);

private:
    QList<QByteArray> m_worked;
    QList<DemoPictureWork::Picture> m_wanted;
    QList<QPair<QString, QByteArray>> m_named;
    qsizetype m_written = 0; // of m_named, from the first
    QStringList m_replaced;
};
