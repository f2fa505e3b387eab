#pragma once

#include <QString>

// Why a model failed to load: `code` is an HTTP status or a negative transport code
// (the request layer's numbering), `subCode` the server's own code when it sent one.
// `text` is for logs only.
struct ModelError
{
    int code = 0;
    int subCode = 0;
    QString text;

    [[nodiscard]] bool isNetworkFailure() const { return code < 0; }
};
