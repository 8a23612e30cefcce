// The readings of schemes: a row of scheme words opens an Authorization header's credentials, and
// Basic or Bearer on their own carry credentials wherever they stand.

#include "authorizationSchemes.h"

using SecretShapes::Span;

namespace {

// A blank after a scheme: every blank QChar::isSpace() reads, as those end the value the scheme
// begins. "\s" alone reads ASCII ones, and would leave a token after "Bearer" and a no-break space
// unread.
constexpr char SchemeBlank[] = "[\\s\\p{Z}\\x{85}]";

// The schemes an Authorization header's credentials begin with.
constexpr char SchemeWords[] = "(?:basic|bearer|digest|negotiate|ntlm|token)";

// Whether `credentials` after "Basic" are what that scheme carries: base64 of "name:password".
bool isBasicCredential(const QString &credentials)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(credentials.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.contains(':');
}

// Where the row of scheme words that begins at `from` ends, each word as `word` reads it with what
// follows it; `from` when no word begins there.
qsizetype rowEnd(const QRegularExpression &word, const QString &text, qsizetype from)
{
    // A word at a time: one expression for a whole row would run out of the matcher's memory on a
    // long one and then read no scheme at all.
    for (;;) {
        const QRegularExpressionMatch named = SecretMasking::matchAt(word, text, from);
        if (!named.hasMatch())
            return from;
        from = named.capturedEnd(0);
    }
}

} // namespace

namespace SecretMasking {

const QString &quote()
{
    static const QString pattern
        = QStringLiteral("\\\\?[\"'`]|%2[27]|&quot;|&apos;|&#0*(?:34|39);?|&#[xX]0*2[27];?");
    return pattern;
}

QRegularExpressionMatch matchAt(const QRegularExpression &expression, const QString &text, qsizetype at)
{
    return expression.match(text, at, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption
                                | QRegularExpression::DontCheckSubjectStringMatchOption);
}

qsizetype schemeEnd(const QString &text, qsizetype from)
{
    static const QRegularExpression word(QLatin1String(SchemeWords) + QLatin1String(SchemeBlank)
                                             + QLatin1String("++"),
                                         QRegularExpression::CaseInsensitiveOption);
    return rowEnd(word, text, from);
}

qsizetype authorizationSchemeEnd(const QString &text, qsizetype from)
{
    static const QRegularExpression word(QLatin1String(SchemeWords) + QLatin1String("(?::")
                                             + QLatin1String(SchemeBlank) + QLatin1String("*+|")
                                             + QLatin1String(SchemeBlank) + QLatin1String("++)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return rowEnd(word, text, from);
}

QString quoteAt(const QString &text, qsizetype at)
{
    static const QRegularExpression opened(quote(), QRegularExpression::CaseInsensitiveOption);
    return matchAt(opened, text, at).captured(0);
}

QList<Span> schemeCredentials(const QString &text)
{
    if (!text.contains(QLatin1String("basic"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("bearer"), Qt::CaseInsensitive))
        return {};
    static const QRegularExpression scheme(QStringLiteral("\\b(basic|bearer)") + QLatin1String(SchemeBlank)
                                               + QLatin1String("++"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression carried(QStringLiteral("(?:") + quote()
                                                + QStringLiteral(")?+([A-Za-z0-9._~+/|-]++=*+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<Span> found;
    // Where the last scheme's reading ended: the words of its row are read already.
    qsizetype read = 0;
    QRegularExpressionMatchIterator matches = scheme.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart(0) < read)
            continue;
        const qsizetype end = schemeEnd(text, match.capturedEnd(0));
        read = end;
        const QRegularExpressionMatch given = matchAt(carried, text, end);
        if (!given.hasMatch())
            continue;
        const bool row = end > match.capturedEnd(0);
        // Credentials in quotes are read for a scheme of their own too, as if no quote stood
        // before them. So is a scheme that ends what follows a row ("Bearer Token api.bearer
        // <token>"): each word of the row once read the next as what it carries, and the scheme
        // after that as one of its own.
        if (given.capturedStart(1) == end && !row)
            read = given.capturedEnd(0);
        const QString credentials = given.captured(1);
        const bool basic = match.captured(1).compare(QLatin1String("basic"), Qt::CaseInsensitive) == 0;
        if (((basic || row) && isBasicCredential(credentials))
            || ((!basic || row) && SecretShapes::looksLikeCredential(credentials)))
            found.append({ given.capturedStart(1), given.capturedEnd(1) });
    }
    return found;
}

qsizetype schemeLength(const QString &credentials)
{
    // A string read out of JSON may hold a lone surrogate, where no scheme is read.
    return QStringView(credentials).isValidUtf16() ? authorizationSchemeEnd(credentials, 0) : 0;
}

} // namespace SecretMasking
