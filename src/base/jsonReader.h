#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Text decoded from how it was written (JSON escapes, percent-encoding), with where each of its
// characters stood: origin[i] is where the i-th character begins in the written text and
// origin[size] is where the last one ends, so a stretch [a, b) of the decoded text was written at
// [origin[a], origin[b]).
struct DecodedText
{
    QString text;
    QList<qsizetype> origin;
};

// The value of a hexadecimal digit (of "\u00e9" or "%2F"), or -1.
int hexDigitValue(QChar c);

// Reads JSON where a text holds some, a log line's object say, keeping where every string stands,
// so that what the structure says of a string (the names it stands under) decides what happens
// to it. It reads as far as the text is JSON and tells its visitor of each string and scalar as
// it completes: of a cut reply, the members before the cut. Control characters inside a string
// (a raw tab a log line kept) do not stop it. Linear in what it reads; nesting past MaxDepth
// stops it.
class JsonReader
{
public:
    static constexpr int MaxDepth = 64;

    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        // The context of a member's value, from its object's context and the member's name. An
        // array's elements have the array's context.
        virtual int memberContext(int objectContext, const DecodedText &name) = 0;
        // A string value, not a member's name: [from, to) holds it with its quotes.
        virtual void string(int context, qsizetype from, qsizetype to, const DecodedText &value) = 0;
        // A number, true, false, null or the placeholder at [from, to).
        virtual void scalar(int context, qsizetype from, qsizetype to) = 0;
    };

    // Reads the value that starts at `from`. `placeholder`, where a value stands, is read as one
    // (what an earlier masking left there). Returns where reading stopped: past the value when
    // it is whole, else at the first character that is no JSON there.
    static qsizetype read(const QString &text, qsizetype from, int context, QStringView placeholder,
                          Visitor &visitor);
};
