/*
 * Reads the app's list of work types from a plist once and hands out that same list on every later
 * call. Each <string> element met while streaming the file becomes one entry, in file order.
 */
#include "tools/demoserver/DemoJobTypes.h"

#include <QFile>
#include <QXmlStreamReader>

namespace DemoJobTypes {

QStringList read(const QString& resources)
{
    QFile file(resources + QStringLiteral("/plists/JobTypes.plist"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("demoserver: no work types at %s", qPrintable(file.fileName()));
        return {};
    }
    // An array of strings: every <string> is one work type, in order.
    QXmlStreamReader xml(&file);
    QStringList names;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"string")
            names.append(xml.readElementText());
    }
    // A parse error drops even the names already read, so the list is all or nothing.
    if (xml.hasError()) {
        qWarning("demoserver: unreadable work types: %s", qPrintable(xml.errorString()));
        return {};
    }
    return names;
}

const QStringList& all()
{
    // Filled on the first call; an empty result stays for the life of the process.
    static const QStringList names = read(QStringLiteral(DUV_RESOURCES_DIR));
    return names;
}

} // namespace DemoJobTypes
