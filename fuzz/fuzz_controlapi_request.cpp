// Arbitrary bytes as what a local process sends the core stand-in's control API, parsed the way
// the server does: request after request off the front of the input. Beyond the sanitizers:
// every complete request consumes bytes within the input, a failure names a status to answer
// with, and a request found whole in a prefix of the input is found the same in all of it.

#include "httpRequest.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (int requests = 0; requests < 64; ++requests) {
        const HttpParse parse = parseHttpRequest(input);
        if (parse.status == HttpParse::Incomplete)
            break;
        if (parse.status == HttpParse::Failed) {
            if (parse.errorStatus < 400 || parse.errorStatus > 599 || parse.errorMessage.isEmpty())
                std::abort();
            (void)httpResponse(parse.errorStatus, parse.errorMessage, false);
            break;
        }
        if (parse.consumed <= 0 || parse.consumed > input.size())
            std::abort();
        const HttpParse prefix = parseHttpRequest(input.left(parse.consumed));
        if (prefix.status != HttpParse::Complete || prefix.consumed != parse.consumed)
            std::abort();
        (void)parse.request.keepAlive();
        (void)httpResponse(200, parse.request.body, parse.request.keepAlive());
        input.remove(0, parse.consumed);
    }
    return 0;
}
