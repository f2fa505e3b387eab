#pragma once

#include <QString>

struct NetError;

// A failed server request. `code` is the HTTP status of a reply outside
// 200-299 (304 included) or a negative network code; `subCode` is the server's
// own code from an error body {"error":{"@code":N}}: 0 when "error" is there
// without "@code", and equal to `code` when the body has no "error".
class QXError final
{
public:
    QXError() = default;
    explicit QXError(const NetError& error);
    // A failure found on the client side (e.g. a reply that is not JSON):
    // code and subCode both `code`.
    [[nodiscard]] static QXError withCode(int code);

    [[nodiscard]] int code() const { return m_code; }
    void setCode(int code) { m_code = code; }
    [[nodiscard]] int subCode() const { return m_subCode; }
    void setSubCode(int subCode) { m_subCode = subCode; }
    // Transport-level description for logs; never shown to users.
    [[nodiscard]] const QString& text() const { return m_text; }

    [[nodiscard]] bool isNetworkFailure() const { return m_code < 0; }

private:
    int m_code = 0;
    int m_subCode = 0;
    QString m_text;
};
