#include "contentBounds.h"

namespace ContentBounds {

QString elided(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = qMax(maxChars - 1, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

bool isHiddenControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e)
        || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029;
}

namespace {

// See shownLine(): what draws nothing in one line. The joiners and the tags are judged there.
// The prepended concatenation marks: format characters that draw a sign spanning the digits
// after them (the Arabic number sign, the end of an ayah, the Syriac abbreviation mark, the Kaithi
// number signs). They hide nothing. Named one by one: Qt's tables predate some of them.
bool isPrependedConcatenationMark(char32_t code)
{
    return (code >= 0x600 && code <= 0x605) || code == 0x6dd || code == 0x70f || code == 0x890
        || code == 0x891 || code == 0x8e2 || code == 0x110bd || code == 0x110cd;
}

bool isInvisibleFiller(char32_t code)
{
    // Every format character but those that draw, by Unicode's own tables, and the Egyptian
    // hieroglyph format controls that came after the tables Qt carries (U+13439 to U+1343F).
    if (isPrependedConcatenationMark(code))
        return false;
    return QChar::category(code) == QChar::Other_Format
        || (code >= 0x13439 && code <= 0x1343f)
        // The Hangul fillers are letters that draw nothing.
        || code == 0x115f || code == 0x1160 || code == 0x3164 || code == 0xffa0
        || (code >= 0xfdd0 && code <= 0xfdef) || (code & 0xfffe) == 0xfffe;
}

struct CodePoint
{
    char32_t value = 0;
    qsizetype size = 0;
};

// A surrogate half without its other half is no character: it reads as U+FFFD, as rich text
// shows it.
CodePoint codePointAt(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return { QChar::surrogateToUcs4(c, text.at(at + 1)), 2 };
    if (c.isSurrogate())
        return { QChar::ReplacementCharacter, 1 };
    return { c.unicode(), 1 };
}

bool isBlankInLine(char32_t code)
{
    return code == u'\t' || code == u'\n' || code == u'\v' || code == u'\f' || code == u'\r' || code == 0x85
        || code == 0x2028 || code == 0x2029;
}

// Letters of the scripts that join or shape with their neighbours, where a zero-width joiner or
// non-joiner decides which form a letter takes (Persian words, Indic conjuncts, ...). Letters of
// the others stand apart: there a joiner changes nothing a reader sees.
bool shapesWithJoiners(char32_t code)
{
    if (!QChar::isLetter(code))
        return false;
    switch (QChar::script(code)) {
    case QChar::Script_Unknown:
    case QChar::Script_Inherited:
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Hebrew:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
    case QChar::Script_Ethiopic:
    case QChar::Script_Cherokee:
        return false;
    default:
        return true;
    }
}

// A pictograph or a skin-tone modifier: the parts that a zero-width joiner glues into one emoji.
bool isEmojiPart(char32_t code)
{
    return QChar::category(code) == QChar::Symbol_Other || (code >= 0x1f3fb && code <= 0x1f3ff);
}

bool isTag(char32_t code)
{
    return code >= 0xe0000 && code <= 0xe007f;
}

// An emoji flag of a region: the waving black flag, tags spelling the region, the cancel tag.
constexpr char32_t WavingBlackFlag = 0x1f3f4;
constexpr char32_t CancelTag = 0xe007f;

} // namespace

QString shownLine(const QString &text, int maxChars, Removed removed)
{
    QString line;
    line.reserve(qMin(text.size(), qsizetype(qMax(maxChars, 0)) + 2));
    // The last character kept that is not a mark, the marks kept on it, and whether the tags
    // that follow spell a flag.
    char32_t base = 0;
    int marks = 0;
    bool flag = false;
    const auto append = [&line](char32_t code) {
        if (QChar::requiresSurrogates(code)) {
            line.append(QChar(QChar::highSurrogate(code)));
            line.append(QChar(QChar::lowSurrogate(code)));
        } else {
            line.append(QChar(char16_t(code)));
        }
    };
    const auto leaveOut = [&] {
        if (removed == Removed::AsBlanks)
            line.append(QLatin1Char(' '));
    };
    for (qsizetype i = 0; i < text.size();) {
        // One past the bound tells elided() that the text goes on.
        if (line.size() > maxChars)
            break;
        const CodePoint point = codePointAt(text, i);
        i += point.size;
        const char32_t code = point.value;
        if (isBlankInLine(code)) {
            // "\r\n" ends one line: one blank.
            if (code == u'\r' && i < text.size() && text.at(i) == QLatin1Char('\n'))
                ++i;
            line.append(QLatin1Char(' '));
            base = u' ';
            marks = 0;
            flag = false;
            continue;
        }
        if (QChar::isMark(code)) {
            if (++marks <= MaxMarksPerCharacter)
                append(code);
            continue;
        }
        bool kept = true;
        if (code <= 0xffff && isHiddenControl(QChar(char16_t(code)))) {
            kept = false;
        } else if (code == 0x200c || code == 0x200d) {
            const char32_t next = i < text.size() ? codePointAt(text, i).value : 0;
            kept = shapesWithJoiners(base) || (isEmojiPart(base) && isEmojiPart(next));
        } else if (isTag(code)) {
            kept = flag;
        } else if (isInvisibleFiller(code)) {
            kept = false;
        }
        if (!kept) {
            leaveOut();
            continue;
        }
        append(code);
        // A joiner keeps the base it joins from; the character after it is judged on its own.
        if (code != 0x200c && code != 0x200d) {
            flag = code == WavingBlackFlag || (flag && isTag(code) && code != CancelTag);
            base = code;
            marks = 0;
        }
    }
    return elided(line, maxChars);
}

} // namespace ContentBounds
