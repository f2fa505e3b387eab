// Styled-text rows as a feed fills them: 1,000 templates filled, parsed and laid out
// at the 320-point width, side by side with Qt's own HTML reader and layout on the
// same rows (BM_QtHtmlRows: the bar ours is held to), and the cost of drawing and
// hit-testing a laid-out row.
#include "bench/support/WidgetBenchMain.h"
#include "platform/framework/BoxStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/TemplateFiller.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// Rows per batch. Each batch benchmark reports iterations times this as items, so items per second
// read as rows per second.
constexpr int kRows = 1000;
// Layout width in points for both readers, and the width of the drawing canvas.
constexpr qreal kWidth = 320;

// Class names here must match registered style names exactly, including the trailing colon of
// listCreator:. filledRows fills the braced placeholders for each row.
const QString kRowTemplate
    = QStringLiteral("<div class=\"listBody\"><a href=\"qx://user/{id}\"><span "
                     "class=\"listCreator:\">{nick}</span></a>"
                     "<span class=\"listTitle\">上传了照片</span></div>"
                     "<div class=\"listContent\">{body}</div>"
                     "<div><img src=\"{image}\" width=\"90\" height=\"90\"/></div>");

// The same row as Qt's reader takes it: the styles written inline, the URLs in the body
// already linked (Qt links none by itself).
const QString kQtRowTemplate = QStringLiteral(
    "<div><a href=\"qx://user/{id}\"><span style=\"font-weight:bold;color:#aa4953\">"
    "{nick}</span></a><span style=\"color:#a0a0a0\">上传了照片</span></div>"
    "<div style=\"margin-top:10px;color:#000000\">{body}</div>"
    "<div><img src=\"{image}\" width=\"90\" height=\"90\"/></div>");

void registerStyles()
{
    StyleSheet& sheet = StyleSheet::globalStyleSheet();
    // Every factory here ignores its int argument, so each state gets the same style.
    sheet.registerStyle(QStringLiteral("listCreator:"), [](int) {
        return Style().then(
            TextStyle({ .font = Fonts::boldSystem(14), .color = QColor(170, 73, 83) }));
    });
    sheet.registerStyle(QStringLiteral("listTitle"), [](int) {
        return Style().then(
            TextStyle({ .font = Fonts::system(14), .color = QColor(160, 160, 160) }));
    });
    // listBody gets only an empty box style, with no text settings of its own.
    sheet.registerStyle(QStringLiteral("listBody"), [](int) { return Style().then(BoxStyle({})); });
    sheet.registerStyle(QStringLiteral("listContent"), [](int) {
        return Style()
            .then(BoxStyle({ .margin = QMarginsF(0, 10, 0, 0) }))
            .then(TextStyle({ .font = Fonts::system(14), .color = Qt::black }));
    });
}

// Placeholder the filler puts in Qt rows; it is swapped afterwards for linkedBody's markup.
const QString kBodyMark = QStringLiteral("@BODY@");

QString body(int i)
{
    // %1 fills both the number and the URL path. The sentence repeats 1 + i % 3 times, so rows
    // cycle through one, two and three copies (i = 5 gives three).
    return QStringLiteral("今天天气很好，我们在公园里走了很久 %1 http://example.com/p/%1")
        .arg(i)
        .repeated(1 + i % 3);
}

QString linkedBody(int i)
{
    return QStringLiteral("今天天气很好，我们在公园里走了很久 %1 <a "
                          "href=\"http://example.com/p/%1\">http://example.com/p/%1</a>")
        .arg(i)
        .repeated(1 + i % 3);
}

QStringList filledRows(const QString& rowTemplate = kRowTemplate, bool qtMarkup = false)
{
    // One filler per call, so BM_FillTemplates times reading the template as well as filling it.
    const TemplateFiller filler(rowTemplate);
    QStringList rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // The nick carries < & > so the fill's escaping has work in every row. The row itself is
        // the text of the fill's result.
        rows.append(filler
                        .fill({ { QStringLiteral("id"), qint64(100000 + i) },
                            { QStringLiteral("nick"), QStringLiteral("会员%1号<&>").arg(i) },
                            { QStringLiteral("body"), qtMarkup ? kBodyMark : body(i) },
                            { QStringLiteral("image"),
                                QStringLiteral("http://img.example/%1.jpg").arg(i) } })
                        .text);
        // Qt's rows take the body's links as markup (the filler would escape it).
        if (qtMarkup)
            rows.last().replace(kBodyMark, linkedBody(i));
    }
    return rows;
}

// Each iteration builds all 1,000 rows, filler included.
void BM_FillTemplates(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(filledRows());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillTemplates)->Unit(benchmark::kMillisecond);

void BM_ParseAndLayOutRows(benchmark::State& state)
{
    registerStyles();
    // Rows are filled once, outside the timed loop, so only parsing and layout are measured.
    // Styles are registered first so the class names resolve.
    const QStringList rows = filledRows();
    for (auto _ : state) {
        qreal total = 0;
        for (const QString& row : rows) {
            // Each row is parsed afresh in every iteration, as a feed fills new rows. Summing the
            // heights and passing the total to DoNotOptimize keeps the layout from being dropped.
            const StyledTextPtr text = StyledText::fromXhtml(row);
            text->layout(kWidth);
            total += text->height();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ParseAndLayOutRows)->Unit(benchmark::kMillisecond);

void BM_QtHtmlRows(benchmark::State& state)
{
    const QStringList rows = filledRows(kQtRowTemplate, true);
    // Qt's document takes the sheet's font as its default, so both readers measure the same
    // glyphs.
    const QFont font = StyleSheet::globalStyleSheet().font();
    for (auto _ : state) {
        qreal total = 0;
        for (const QString& row : rows) {
            // A fresh document per row matches the fresh StyledText per row in the benchmark
            // above.
            QTextDocument document;
            document.setUndoRedoEnabled(false);
            // Qt puts a margin round a document by default; zero keeps the height to the content
            // alone.
            document.setDocumentMargin(0);
            document.setDefaultFont(font);
            document.setHtml(row);
            // The width is set after the HTML, so size() lays out at 320 points and gives the
            // height the row would take.
            document.setTextWidth(kWidth);
            total += document.size().height();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QtHtmlRows)->Unit(benchmark::kMillisecond);

void BM_DrawLaidOutRow(benchmark::State& state)
{
    registerStyles();
    // For row 2, 2 % 3 = 2, so its body repeats three times: the longest kind of row.
    const StyledTextPtr text = StyledText::fromXhtml(filledRows().at(2));
    text->layout(kWidth);
    // The +1 covers the fractional part of the height; for example, 87.4 gives 88 pixel rows.
    QImage canvas(int(kWidth), int(text->height()) + 1, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Cleared each iteration so every draw starts on the same white canvas. The painter ends
        // with the loop body, which finishes the paint before the next fill.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        text->draw(painter);
    }
}
BENCHMARK(BM_DrawLaidOutRow);

void BM_LinkHitTest(benchmark::State& state)
{
    registerStyles();
    const StyledTextPtr text = StyledText::fromXhtml(filledRows().at(2));
    text->layout(kWidth);
    // The middle of the laid-out row; the benchmark times one lookup at that point, whatever it
    // finds.
    const QPointF point(kWidth / 2, text->height() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(text->linkAt(point));
}
BENCHMARK(BM_LinkHitTest);

} // namespace

int main(int argc, char** argv)
{
    // Passes the runner a step that installs the default fonts for the benchmarks here.
    return runWidgetBenchmarks(argc, argv, [] { Fonts::installDefaults(); });
}
