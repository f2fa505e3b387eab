/*
 * Wraps text in FSI...PDI and uses a stack to track the embeddings and isolates the text opens
 * itself, closing them innermost first. Closers that match nothing are dropped, and each paragraph
 * separator splits the text into separately isolated runs.
 */
#include "platform/kit/BidiIsolation.h"

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kPopDirectionalFormatting = 0x202C;

// A stack entry; its kind decides whether PDF or PDI closes it.
enum class Opened : char { Embedding, Isolate };

QChar closerOf(Opened opened)
{
    return QChar(opened == Opened::Isolate ? kPopDirectionalIsolate : kPopDirectionalFormatting);
}

void closeAll(QList<Opened>& open, QString& out)
{
    while (!open.isEmpty())
        out.append(closerOf(open.takeLast()));
}

} // namespace

namespace BidiIsolation {

QString isolated(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString out;
    // Room for the outer FSI and PDI; any closers added later grow the string.
    out.reserve(text.size() + 2);
    out.append(QChar(kFirstStrongIsolate));
    QList<Opened> open;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
            open.append(Opened::Embedding);
            break;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            open.append(Opened::Isolate);
            break;
        case QChar::DirPDF:
            // A PDF closes only an embedding on top of the stack; one under an open isolate, or
            // with nothing open, is dropped.
            if (open.isEmpty() || open.last() != Opened::Embedding)
                continue;
            open.removeLast();
            break;
        case QChar::DirPDI:
            // For example, RLI, LRE, "a", PDI becomes FSI RLI LRE a PDF PDI PDI: the LRE is closed
            // before the PDI that ends its isolate.
            if (!open.contains(Opened::Isolate))
                continue;
            // What was opened inside that isolate ends with it, said explicitly.
            while (open.last() != Opened::Isolate)
                out.append(closerOf(open.takeLast()));
            open.removeLast();
            break;
        case QChar::DirB:
            // Closers, then the outer PDI, the separator itself and a new FSI. The continue skips
            // the append below because c is already written.
            closeAll(open, out);
            out.append(QChar(kPopDirectionalIsolate));
            out.append(c);
            out.append(QChar(kFirstStrongIsolate));
            continue;
        default:
            break;
        }
        out.append(c);
    }
    closeAll(open, out);
    out.append(QChar(kPopDirectionalIsolate));
    return out;
}

QString withoutIsolates(const QString& text)
{
    QString out = text;
    // Also strips LRI, RLI, FSI and PDI that the text itself carried, not only the marks
    // isolated() added.
    out.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return out;
}

} // namespace BidiIsolation
