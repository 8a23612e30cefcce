#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Splits HTML into text and tags the way browsers do for the parts that matter to a sanitiser:
// tag names and attributes (quoted or not), comments and declarations, and the raw text of
// elements such as <script> and <style>, whose content is never markup. Character references are
// decoded in text and attribute values. It never fails: what is not a tag is text, and a tag cut
// off by the end of the input is dropped. Linear in the input.
class HtmlTokenizer
{
public:
    struct Attribute
    {
        QString name; // lower case
        QString value; // references decoded
    };

    struct Token
    {
        enum class Kind
        {
            Text, // `text`, references decoded
            RawText, // the content of a raw-text element (`name` is that element)
            StartTag,
            EndTag,
            End // the input is used up
        };
        Kind kind = Kind::End;
        QString name; // lower case
        QString text;
        QList<Attribute> attributes;
        bool selfClosing = false;

        QString attribute(const QString &attributeName) const;
        bool hasAttribute(const QString &attributeName) const;
    };

    explicit HtmlTokenizer(QStringView input);

    Token next();

    // Where references are read: in an attribute's value an old name without its ";" followed by
    // a letter, a digit or "=" is not one, as in browsers.
    enum class Context
    {
        Text,
        AttributeValue
    };

    // Decodes the character references of `text`: numeric ones (those of 0x80-0x9F as the
    // Windows-1252 characters they meant, as in browsers) and every named one HTML defines
    // (namedReferenceTable.h), a few old names also without their ";". An unknown or malformed
    // reference stays as it is written.
    static QString decodeReferences(QStringView text, Context context);

    // Elements whose content is raw text, never markup (script, style, textarea, ...).
    static bool isRawTextElement(const QString &name);

private:
    // Where a tag name that starts at `from` ends.
    qsizetype tagNameEnd(qsizetype from) const;
    Token readTag();
    Token readEndTag();
    void skipComment();
    void skipUntil(QChar c);
    Token readRawText();

    QStringView m_input;
    qsizetype m_pos = 0;
    // After a raw-text element's start tag: its name, until its content has been read.
    QString m_rawTextElement;
};
