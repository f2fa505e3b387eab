#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

// Reading a fetched web page: its Content-Type header and its bytes as text.
namespace WebPageText {

// "text/html; charset=gbk" -> ("text/html", "gbk"); the type in lower case.
[[nodiscard]] std::pair<QByteArray, QByteArray> splitContentType(const QByteArray& header);

// The page's text in the named charset; without a usable one, what an HTML page declares
// itself (else UTF-8), or UTF-8 for other text.
[[nodiscard]] QString decode(const QByteArray& data, const QByteArray& charset, bool html);

} // namespace WebPageText
