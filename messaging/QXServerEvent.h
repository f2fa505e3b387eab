#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The body of a chat-server event message: HTML-escaped text of
// <o><type>N</type><userId>U</userId>...</o>. A missing or repeated element reads as 0;
// text that is not such a document gives nothing.
struct QXServerEvent
{
    int type = 0;
    qint64 userId = 0;

    [[nodiscard]] static std::optional<QXServerEvent> parse(const QString& body);
    // &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; anything else stays.
    [[nodiscard]] static QString unescapeHtml(const QString& text);
};
