#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFrameFormat>
#include <memory>

class StyledText;
struct StyledTextClass;
struct _xmlNode;

// Builds the document of a StyledText from markup: reads it with StyledTextMarkup (no network,
// no external entities, only our own few named entities) and writes the elements it
// knows through a text cursor, so the layout engine never reads markup itself. The
// document gets its layout only once its text is complete: a layout present while the
// text goes in would be told of every insertion.
class StyledTextBuilder final
{
public:
    [[nodiscard]] static std::shared_ptr<StyledText> build(const QString& markup);
    [[nodiscard]] static std::shared_ptr<StyledText> buildPlain(const QString& text);

private:
    explicit StyledTextBuilder(StyledText& text);

    // What the text being read inherits from the elements around it.
    struct Context
    {
        QTextCharFormat format;
        QString link; // the enclosing link's URL, if any
        QColor pressedColor; // the link text's colour while pressed; invalid: unchanged
        QTextFrameFormat::Position floatPosition = QTextFrameFormat::InFlow; // of images
        QMarginsF floatMargin;
    };

    void begin();
    void finish();
    [[nodiscard]] bool readMarkup(const QString& markup);
    void walk(_xmlNode* node, const Context& context, int depth);
    void element(_xmlNode* node, const Context& context, int depth);
    void block(_xmlNode* node, const Context& context, const StyledTextClass& style, int depth);
    void link(_xmlNode* node, Context context, const QString& className, int depth);
    void addText(const QString& text, const Context& context);
    void addRun(const QString& run, const Context& context);
    void addLink(const QString& text, const QString& url, const Context& context);
    void addImage(_xmlNode* node, const Context& context, const StyledTextClass& style);
    void startBlockIfNeeded();
    [[nodiscard]] static Context withClass(Context context, const StyledTextClass& style);

    StyledText& m_text;
    QTextCursor m_cursor;
    bool m_pendingBlock = false;
    QMarginsF m_indent; // left and right of the open block boxes
    qreal m_pendingTop = 0; // room above the next block (boxes opened and closed)
    QList<int> m_openBoxes; // indices of block boxes still open
    QList<qreal> m_boxTops; // m_pendingTop when each opened
};
