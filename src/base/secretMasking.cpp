// Where the masking (redactSecrets, log.h) looks for secrets in a text: session tokens as the text
// stands, the JSON it holds by its structure (jsonSecrets.cpp), and the rest by the rules for
// free text (redactSecrets.cpp), also once its escapes are decoded.

#include "secretMasking.h"
#include "jsonReader.h"

#include <algorithm>

using SecretShapes::Span;

namespace {

// The text with percent-encoding and JSON's escaped slashes decoded, for the shapes they hide
// ("vless%3A%2F%2F<uuid>%40host", "https:\/\/user:pw@host"); empty when there is none.
DecodedText escapesDecoded(const QString &text)
{
    DecodedText decoded;
    if (!text.contains(QLatin1Char('%')) && !text.contains(QLatin1String("\\/")))
        return decoded;
    decoded.text.reserve(text.size());
    decoded.origin.reserve(text.size() + 1);
    const auto hex = [&text](qsizetype at) { return at < text.size() ? hexDigitValue(text.at(at)) : -1; };
    qsizetype i = 0;
    while (i < text.size()) {
        decoded.origin.append(i);
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && hex(i + 1) >= 0 && hex(i + 2) >= 0) {
            decoded.text += QChar(char16_t(hex(i + 1) * 16 + hex(i + 2)));
            i += 3;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
            decoded.text += QLatin1Char('/');
            i += 2;
        } else {
            decoded.text += c;
            ++i;
        }
    }
    decoded.origin.append(i);
    return decoded;
}

// Whether `span` lies inside one of `strings` (sorted, apart): what the free-text rules found
// there is the structure's to judge. A span that reaches out of a string is the masked reading of
// what the two readings disagree on, and stays whole.
bool insideOne(const Span &span, const QList<Span> &strings)
{
    const auto after = std::upper_bound(strings.begin(), strings.end(), span.from,
                                        [](qsizetype at, const Span &string) { return at < string.to; });
    return after != strings.end() && after->from <= span.from && span.to <= after->to;
}

// `text` with every lone surrogate replaced: a regular expression finds nothing at all in text
// that is not valid UTF-16.
QString validUtf16(const QString &text)
{
    QString valid = text;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid.at(i);
        if (c.isHighSurrogate() && i + 1 < valid.size() && valid.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

} // namespace

namespace SecretMasking {

QList<Span> secretSpans(const QString &written, int nesting)
{
    const QString text = validUtf16(written);
    // Session tokens on the text as it stands, read across line breaks and markup.
    QList<Span> found = SecretShapes::sessionTokens(text);
    QList<NamedArray> arrays;
    QList<Span> free = freeTextSpans(text, &arrays);
    QList<Span> strings;
    if (nesting < MaxNesting)
        found += jsonSpans(text, nesting, arrays, &strings);
    // The free-text rules leave the strings of JSON to what its structure says of them; what
    // they find across a string's edge (a cookie's quoted value that a JSON string begins in,
    // cart="["sku-1"…) is masked whole.
    const DecodedText decoded = escapesDecoded(text);
    if (!decoded.text.isEmpty()) {
        for (const Span &span : freeTextSpans(decoded.text))
            free.append({ decoded.origin.at(span.from), decoded.origin.at(span.to) });
    }
    for (const Span &span : free) {
        if (!insideOne(span, strings))
            found.append(span);
    }
    return found;
}

} // namespace SecretMasking
