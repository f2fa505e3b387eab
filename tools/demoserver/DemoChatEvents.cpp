/*
 * Builds Lua command lines for the chat server's admin shell and runs them through prosodyctl
 * without waiting for them. The lines make an account, post a server event whose XML is the
 * message body, or send one of a few fixed chat lines. Each builder returns an empty string when
 * the domain does not look like a host name or an id, type or index is out of range, and the
 * senders skip empty lines. Nothing runs when chatAdmin is empty; each process deletes itself and
 * only logs a failure.
 */
#include "tools/demoserver/DemoChatEvents.h"

#include "tools/demoserver/DemoConfig.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>

namespace {

bool isHostName(const QString& domain)
{
    // One leading letter or digit, then up to 250 letters, digits, dots or hyphens, none of which
    // need escaping inside a Lua string.
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]{0,250}$"));
    return hostName.match(domain).hasMatch();
}

void runShell(const DemoConfig& config, const QString& line, const char* what)
{
    // Parented to the application, not the caller, and deleted after it finishes or fails to
    // start; no result reaches the caller.
    auto* process = new QProcess(QCoreApplication::instance());
    const QByteArray name(what);
    QObject::connect(process, &QProcess::finished, process,
        [process, name](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0)
                qWarning("demo chat: %s failed: %s", name.constData(),
                    process->readAllStandardError().constData());
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                qWarning("demo chat: prosodyctl did not start");
                process->deleteLater();
            }
        });
    process->start(QStringLiteral("prosodyctl"),
        { QStringLiteral("--config"), config.chatAdmin, QStringLiteral("shell"), line });
}

} // namespace

namespace DemoChatEvents {

QString chatPassword(const QString& accountPassword)
{
    // The result is always 32 lowercase hex characters, so accountShellLine's empty check does not
    // fail on it.
    return QString::fromLatin1(
        QCryptographicHash::hash(accountPassword.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString luaString(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        // Worked: a"b followed by a newline becomes "a\"b\010", using Lua's three-digit decimal
        // escape.
        if (c == u'"' || c == u'\\')
            quoted += u'\\' + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            quoted += QStringLiteral("\\%1").arg(c.unicode(), 3, 10, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + u'"';
}

QString accountShellLine(const QString& domain, qint64 userId, const QString& chatPassword)
{
    // The domain and id are checked before they are placed into Lua code.
    if (!isHostName(domain) || userId <= 0 || chatPassword.isEmpty())
        return {};
    // Creating an account that exists sets its password.
    return QStringLiteral(">local ok, err = require\"core.usermanager\".create_user(%1, %2, %3);"
                          " if not ok then return nil, tostring(err) end; return true, \"set\"")
        .arg(luaString(QString::number(userId)), luaString(chatPassword), luaString(domain));
}

QString shellLine(const QString& domain, qint64 to, int type, qint64 userId)
{
    // No quoting is needed below: the domain has passed isHostName and the other values are
    // numbers.
    if (!isHostName(domain) || to <= 0 || userId <= 0 || type <= 0)
        return {};
    // The body is the event's XML as text; the stanza library escapes it on the wire.
    return QStringLiteral(">prosody.core_post_stanza(prosody.hosts[\"%1\"],"
                          " require\"util.stanza\".message({from=\"%1\", to=\"%2@%1\","
                          " type=\"normal\"}, \"<o><type>%3</type><userId>%4</userId></o>\"));"
                          " return true, \"sent\"")
        .arg(domain)
        .arg(to)
        .arg(type)
        .arg(userId);
}

void send(const DemoConfig& config, qint64 to, int type, qint64 userId)
{
    if (config.chatAdmin.isEmpty())
        return;
    const QString line = shellLine(config.chatDomain, to, type, userId);
    if (line.isEmpty()) {
        qWarning("demo chat: event %d for %lld not sent (bad domain or id)", type, to);
        return;
    }
    runShell(config, line, "server event");
}

QStringList chatLines()
{
    // The order fixes the indexes chatShellLine's line argument chooses from, 0 to 3.
    return { QStringLiteral("周末一起去爬山吗？"), QStringLiteral("照片拍得真好看！"),
        QStringLiteral("晚上有空吗？"), QStringLiteral("明天见") };
}

QString chatShellLine(const QString& domain, qint64 from, qint64 to, int line)
{
    const QStringList lines = chatLines();
    // The index is bounds-checked against chatLines before lines.at() is used.
    if (!isHostName(domain) || from <= 0 || to <= 0 || line < 0 || line >= lines.size())
        return {};
    // The message id combines sender, receiver, line index and the current milliseconds, so
    // sending the same line again gives a new id; the message also asks for a delivery receipt.
    return QStringLiteral(
        ">local st = require\"util.stanza\"; prosody.core_post_stanza("
        "prosody.hosts[\"%1\"], st.message({from=\"%2@%1/iPhoneClient\","
        " to=\"%3@%1\", type=\"chat\", id=\"demo-%2-%3-%4-%5\"}, \"%6\")"
        ":tag(\"request\", {xmlns=\"urn:xmpp:receipts\"})); return true, \"sent\"")
        .arg(domain)
        .arg(from)
        .arg(to)
        .arg(line)
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(lines.at(line));
}

void sendChat(const DemoConfig& config, qint64 from, qint64 to, int line)
{
    if (config.chatAdmin.isEmpty())
        return;
    // An empty line, from a bad domain, id or index, is dropped without a warning, unlike send().
    const QString shell = chatShellLine(config.chatDomain, from, to, line);
    if (!shell.isEmpty())
        runShell(config, shell, "chat message");
}

} // namespace DemoChatEvents
