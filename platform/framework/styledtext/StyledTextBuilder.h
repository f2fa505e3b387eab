#pragma once

#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>

class StyledText;
struct _xmlNode;

// Builds the document of a StyledText from markup: parses it with libxml2 (no network,
// no external entities, only our own few named entities) and writes the elements it
// knows through a text cursor, so the layout engine never reads markup itself.
class StyledTextBuilder final
{
public:
    [[nodiscard]] static std::shared_ptr<StyledText> build(const QString& markup);
    [[nodiscard]] static std::shared_ptr<StyledText> buildPlain(const QString& text);

private:
    explicit StyledTextBuilder(StyledText& text);

    void begin();
    [[nodiscard]] bool readMarkup(const QString& markup);
    void walk(_xmlNode* node, const QTextCharFormat& format, bool inLink, int depth);
    void element(_xmlNode* node, const QTextCharFormat& format, bool inLink, int depth);
    void addText(const QString& text, const QTextCharFormat& format, bool inLink);
    void addRun(const QString& run, const QTextCharFormat& format);
    void addLink(const QString& text, const QString& url, const QTextCharFormat& format);
    void addImage(_xmlNode* node, const QTextCharFormat& textFormat);
    void breakBlockIfNeeded();
    [[nodiscard]] static QTextCharFormat withClass(QTextCharFormat format, const QString& name);

    StyledText& m_text;
    QTextCursor m_cursor;
    bool m_pendingBlock = false;
};
