// The masking of the JSON a text holds (a reply's body, an object in a log line) by what its
// structure says of each string: a string under a credential's name goes whole whatever it reads
// like ("Correct Horse Battery Staple!", "1990-01-01"); a message (a validation reply's "errors",
// "message", "msg") keeps its words but for the secrets in it; every other string is read as free
// text once its escapes are decoded, and what is found there is masked where it was written.

#include "jsonReader.h"
#include "secretMasking.h"

using SecretShapes::KeyKind;
using SecretShapes::Marker;
using SecretShapes::Span;

namespace {

// What the names above a value say of it.
enum Context : int
{
    Credential = 1, // under a credential's name, however deep
    Authorization = 2, // the value of an Authorization header: its scheme stays
    Errors = 4, // under a validation reply's "errors": messages, however deep
    Message = 8, // the value of "message" or "msg"
};

bool isMessageName(const QString &name)
{
    return name.compare(QLatin1String("message"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("msg"), Qt::CaseInsensitive) == 0;
}

// What a credential's name says of the value under it.
int contextOf(KeyKind kind)
{
    switch (kind) {
    case KeyKind::None:
        break;
    case KeyKind::Authorization:
        return Credential | Authorization;
    case KeyKind::Credential:
    case KeyKind::Cookie:
        return Credential;
    }
    return 0;
}

class Masker : public JsonReader::Visitor
{
public:
    Masker(const QString &text, int nesting, QList<Span> &found, QList<Span> &strings)
        : m_text(text)
        , m_nesting(nesting)
        , m_found(found)
        , m_strings(strings)
    {
    }

    int memberContext(int objectContext, const DecodedText &name) override
    {
        int context = objectContext & (Credential | Errors);
        if (name.text.compare(QLatin1String("errors"), Qt::CaseInsensitive) == 0)
            context |= Errors;
        if (isMessageName(name.text))
            context |= Message;
        return context | contextOf(SecretShapes::keyKind(name.text));
    }

    void string(int context, qsizetype from, qsizetype to, const DecodedText &value) override
    {
        m_strings.append({ from, to });
        if (value.text.isEmpty() || value.text == Marker)
            return;
        if (context & (Errors | Message)) {
            // A message shows what it says; what it quotes of a credential it stands under goes.
            QList<Span> inside = SecretMasking::secretSpans(value.text, m_nesting + 1);
            if (context & Credential)
                inside += SecretShapes::credentialWords(value.text);
            addDecoded(inside, value);
            return;
        }
        if (context & Credential) {
            const qsizetype kept = (context & Authorization) ? SecretMasking::schemeLength(value.text) : 0;
            if (kept < value.text.size() && QStringView(value.text).mid(kept) != Marker)
                m_found.append({ value.origin.at(kept), value.origin.last() });
            return;
        }
        addDecoded(SecretMasking::secretSpans(value.text, m_nesting + 1), value);
    }

    void scalar(int context, qsizetype from, qsizetype to) override
    {
        // A number under a credential's name: a PIN, a numeric password.
        const QChar first = m_text.at(from);
        if ((context & Credential) && !(context & (Errors | Message))
            && (first.isDigit() || first == QLatin1Char('-')))
            m_found.append({ from, to });
    }

private:
    const QString &m_text;
    int m_nesting;
    QList<Span> &m_found;
    QList<Span> &m_strings;

    void addDecoded(const QList<Span> &spans, const DecodedText &value)
    {
        for (const Span &span : spans)
            m_found.append({ value.origin.at(span.from), value.origin.at(span.to) });
    }
};

} // namespace

namespace SecretMasking {

QList<Span> jsonSpans(const QString &text, int nesting, const QList<NamedArray> &arrays, QList<Span> *strings)
{
    QList<Span> found;
    static const QString placeholder(Marker);
    Masker masker(text, nesting, found, *strings);
    auto named = arrays.cbegin();
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('{') && c != QLatin1Char('[')) {
            ++i;
            continue;
        }
        while (named != arrays.cend() && named->at < i)
            ++named;
        const int context = named != arrays.cend() && named->at == i ? contextOf(named->kind) : 0;
        // Reading resumes where the last reading stopped: each character is read once.
        i = qMax(JsonReader::read(text, i, context, placeholder, masker), i + 1);
    }
    return found;
}

} // namespace SecretMasking
