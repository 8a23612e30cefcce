/*
 * Finds where one QML or script file uses the published objects: member accesses, handlers that a
 * Connections targeting the object declares, and properties that a Binding on it writes. The
 * constructor lexes the text and pairs brackets. It then records which names each scope declares,
 * so a local of the same name hides a published one. Last it collects aliases, meaning properties
 * and locals whose value ends with a published object. uses() then walks the tokens again and
 * classifies the member after each token that resolves to an object.
 */
#include "qmlFileScan.h"

#include "qmlLexer.h"

#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace {

// A stretch of tokens in which some names are declared: a block with its declarations and
// parameters, or the body of an arrow function without braces.
struct Scope
{
    // begin is the opening token and lies outside the scope; end is inclusive, as hidden() tests
    // begin < i <= end.
    int begin = 0;
    int end = 0;
    QSet<QString> names;
};

// A name that stands for a published object: a property or a local that holds it.
struct Alias
{
    QString name;
    QString object;
    // Inclusive token range where the alias resolves: the whole file for a property, and from the
    // `=` to the enclosing block's closing brace for a local.
    int begin = 0;
    int end = 0;
    // A property is reached through its object too (`root.source`); a local only by its name.
    bool qualified = false;

    // Ignores qualified, so collectAliases treats a rediscovered alias as already known and its
    // loop can stop.
    bool operator==(const Alias &other) const
    {
        return name == other.name && object == other.object && begin == other.begin && end == other.end;
    }
};

// One file's tokens, the scopes its declarations make and the names that hold a published
// object; uses() walks them once more for the uses.
class FileScan
{
public:
    FileScan(const QString &text, const QString &fileName, const QSet<QString> &published)
        : m_tokens(QmlLexer(text).tokens())
        , m_fileName(fileName)
        , m_published(published)
    {
        // Order matters. blockAt and boundNames read m_match, and objectAt, used while collecting
        // aliases, skips declared tokens and hidden names.
        matchBrackets();
        collectDeclarations();
        collectAliases();
    }

    QList<QmlUse> uses() const
    {
        QList<QmlUse> found;
        for (int i = 0; i < count(); ++i) {
            const QString object = objectAt(i);
            if (object.isEmpty())
                continue;
            // Only the first member after the object counts: `auth.user.name` gives a use of user.
            if (isPunctuator(i + 1, ".") || isPunctuator(i + 1, "?.")) {
                if (!isIdentifier(i + 2))
                    continue;
                // A prefix step before the whole chain makes a write. For example,
                // `++root.source.count` finds `++` before root even when the object token is
                // source.
                const int before = chainStart(i) - 1;
                const bool stepped = isPunctuator(before, "++") || isPunctuator(before, "--");
                found.append({ object, m_tokens[i + 2].text,
                               stepped ? QmlUse::Kind::Write : memberKind(i + 3), where(i + 2) });
                continue;
            }
            // A bare mention with no member gives a use only as the value of `target:`.
            const int chain = chainStart(i);
            if (isIdentifier(chain - 2, "target") && isPunctuator(chain - 1, ":"))
                found += targetUses(object, chain);
        }
        return found;
    }

private:
    int count() const { return static_cast<int>(m_tokens.size()); }

    // Out-of-range indexes give false, so callers may probe i - 1 or i + 2 without bounds checks.
    bool isPunctuator(int i, const char *text) const
    {
        return i >= 0 && i < count() && m_tokens[i].type == QmlToken::Type::Punctuator
            && m_tokens[i].text == QLatin1String(text);
    }
    bool isIdentifier(int i, const char *text = nullptr) const
    {
        return i >= 0 && i < count() && m_tokens[i].type == QmlToken::Type::Identifier
            && (!text || m_tokens[i].text == QLatin1String(text));
    }
    bool isOpening(int i) const
    {
        return isPunctuator(i, "{") || isPunctuator(i, "(") || isPunctuator(i, "[");
    }
    bool isClosing(int i) const
    {
        return isPunctuator(i, "}") || isPunctuator(i, ")") || isPunctuator(i, "]");
    }

    QString where(int i) const { return m_fileName + QLatin1Char(':') + QString::number(m_tokens[i].line); }

    void matchBrackets()
    {
        // Each bracket maps to its partner. A closing bracket met with nothing open, or an opening
        // one never closed, keeps -1.
        m_match.assign(m_tokens.size(), -1);
        std::vector<int> open;
        for (int i = 0; i < count(); ++i) {
            if (isOpening(i)) {
                open.push_back(i);
            } else if (isClosing(i) && !open.empty()) {
                m_match[open.back()] = i;
                m_match[i] = open.back();
                open.pop_back();
            }
        }
    }

    // The block scope that `{` at `brace` opens, made on first need.
    Scope &blockAt(int brace)
    {
        const auto found = m_blockScopes.constFind(brace);
        if (found != m_blockScopes.constEnd())
            return m_scopes[*found];
        m_blockScopes.insert(brace, static_cast<int>(m_scopes.size()));
        // An unclosed brace's scope runs to the last token.
        m_scopes.push_back({ brace, m_match[brace] < 0 ? count() - 1 : m_match[brace], {} });
        return m_scopes.back();
    }

    // The innermost block around token `i`; -1 at the top of the file.
    int enclosingBrace(int i) const
    {
        // Walks backwards and jumps over each closed group to its opening token. In `{ a { b } c
        // }`, the walk from c skips `{ b }` and returns the outer brace.
        for (int k = i - 1; k >= 0; --k) {
            if (isPunctuator(k, "{") && (m_match[k] < 0 || m_match[k] > i))
                return k;
            if (isClosing(k) && m_match[k] >= 0)
                k = m_match[k];
        }
        return -1;
    }

    void declare(int token, int brace)
    {
        // Declaring tokens are never uses, since objectAt skips them. Top-level names go into the
        // file-wide set, which hides them everywhere in the file.
        m_declarations.insert(token);
        if (brace < 0)
            m_fileNames.insert(m_tokens[token].text);
        else
            blockAt(brace).names.insert(m_tokens[token].text);
    }

    // The names a parameter list or a destructuring pattern between `open` and its match binds.
    QList<int> boundNames(int open) const
    {
        QList<int> names;
        const int close = m_match[open] < 0 ? count() : m_match[open];
        // Binds identifiers followed by `,`, `=`, `}`, `]` or the list's end, but not by `:`. In
        // `({ a: x, b = 1 }, c)` it binds x, b and c, skipping the key a and the default 1.
        for (int k = open + 1; k < close; ++k) {
            if (isPunctuator(k, "=")) {
                // A default value: skip to the next name at this level.
                while (k + 1 < close && !isPunctuator(k + 1, ","))
                    k = isOpening(k + 1) && m_match[k + 1] > 0 ? m_match[k + 1] : k + 1;
                continue;
            }
            if (isIdentifier(k) && !isPunctuator(k + 1, ":")
                && (isPunctuator(k + 1, ",") || k + 1 == close || isPunctuator(k + 1, "=")
                    || isPunctuator(k + 1, "}") || isPunctuator(k + 1, "]")))
                names.append(k);
        }
        return names;
    }

    // The last token of an arrow function's body that has no braces, from `start`: the body ends
    // at a comma or semicolon of its own level, at a bracket it did not open, or where a new line
    // begins the next member of a QML object.
    int arrowBodyEnd(int start) const
    {
        int depth = 0;
        for (int k = start; k < count(); ++k) {
            // Example: in `onClicked: () => auth.logout()` followed by a line `width: 10`, the
            // body ends before width.
            if (k > start && depth == 0 && m_tokens[k].startsLine && beginsObjectMember(k))
                return k - 1;
            if (isOpening(k)) {
                ++depth;
            } else if (isClosing(k)) {
                if (depth == 0)
                    return k - 1;
                --depth;
            } else if (depth == 0 && (isPunctuator(k, ",") || isPunctuator(k, ";"))) {
                return k - 1;
            }
        }
        return count() - 1;
    }

    bool beginsObjectMember(int k) const
    {
        static const QSet<QString> declarations { "property", "readonly", "required",  "default",
                                                  "signal",   "function", "component", "enum" };
        if (!isIdentifier(k))
            return false;
        if (declarations.contains(m_tokens[k].text))
            return true;
        // Walks a dotted name such as `anchors.fill` so that `anchors.fill:` or `Foo.Bar {` on a
        // new line still starts a member.
        while (isIdentifier(k) && isPunctuator(k + 1, ".") && isIdentifier(k + 2))
            k += 2;
        return isPunctuator(k + 1, ":") || isPunctuator(k + 1, "{");
    }

    void collectDeclarations()
    {
        for (int i = 0; i < count(); ++i) {
            const QmlToken &token = m_tokens[i];
            if (token.type == QmlToken::Type::Identifier
                && (token.text == QLatin1String("function") || token.text == QLatin1String("catch"))) {
                int open = i + 1;
                if (isIdentifier(open))
                    ++open;
                // Parameters are declared only when the list is followed by `{`; they belong to
                // that brace's block scope.
                if (!isPunctuator(open, "(") || m_match[open] < 0 || !isPunctuator(m_match[open] + 1, "{"))
                    continue;
                for (int name : boundNames(open))
                    declare(name, m_match[open] + 1);
            } else if (isPunctuator(i, "=>")) {
                QList<int> parameters;
                // A single bare parameter as in `x => ...`, or the bound names of `(a, b) => ...`.
                if (isIdentifier(i - 1))
                    parameters.append(i - 1);
                else if (isPunctuator(i - 1, ")") && m_match[i - 1] >= 0)
                    parameters = boundNames(m_match[i - 1]);
                if (isPunctuator(i + 1, "{")) {
                    for (int name : parameters)
                        declare(name, i + 1);
                } else {
                    // A braceless body gets its own scope, from `=>` to the body's end, that is
                    // not registered in m_blockScopes.
                    Scope body { i, arrowBodyEnd(i + 1), {} };
                    for (int name : parameters) {
                        m_declarations.insert(name);
                        body.names.insert(m_tokens[name].text);
                    }
                    m_scopes.push_back(body);
                }
            } else if (isIdentifier(i, "let") || isIdentifier(i, "const") || isIdentifier(i, "var")) {
                // The name hides through its whole block, including tokens before the declaration,
                // or through the file at top level.
                const int brace = enclosingBrace(i);
                if (isIdentifier(i + 1))
                    declare(i + 1, brace);
                else if (isPunctuator(i + 1, "{") || isPunctuator(i + 1, "["))
                    for (int name : boundNames(i + 1))
                        declare(name, brace);
            } else if (isIdentifier(i, "property") && isIdentifier(i + 1)) {
                // property <type> <name>, the type maybe list<...>.
                int name = i + 2;
                // Skips a `<...>` type argument, so `property list<Item> items` declares items.
                if (isPunctuator(name, "<")) {
                    while (name < count() && !isPunctuator(name, ">"))
                        ++name;
                    ++name;
                }
                if (isIdentifier(name))
                    declare(name, enclosingBrace(i));
            } else if (isIdentifier(i, "id") && isPunctuator(i + 1, ":") && isIdentifier(i + 2)) {
                // Ids are file-wide names.
                declare(i + 2, -1);
            }
        }
    }

    bool hidden(int i, const QString &name) const
    {
        // A file-wide name hides everywhere; otherwise any scope that spans i and declares the
        // name hides it.
        if (m_fileNames.contains(name))
            return true;
        for (const Scope &scope : m_scopes) {
            if (scope.begin < i && i <= scope.end && scope.names.contains(name))
                return true;
        }
        return false;
    }

    // A binding's name or an object key: `store: ...`, `{ auth: 1 }`.
    bool isKey(int i) const
    {
        // Text before `:` counts as a key only at a line start or after `{`, `,` or `;`, so b in
        // `a ? b : c` is not a key.
        return isPunctuator(i + 1, ":")
            && (m_tokens[i].startsLine || isPunctuator(i - 1, "{") || isPunctuator(i - 1, ",")
                || isPunctuator(i - 1, ";"));
    }

    // The published object that token `i` stands for, or "".
    QString objectAt(int i) const
    {
        if (!isIdentifier(i) || m_declarations.contains(i) || isKey(i))
            return {};
        const QString &name = m_tokens[i].text;
        const bool member = isPunctuator(i - 1, ".") || isPunctuator(i - 1, "?.");
        // Aliases are looked up before the published set. A local alias matches only as a bare
        // name, while a property alias also matches after a dot, as in `root.source`.
        for (const Alias &alias : m_aliases) {
            if (alias.name == name && alias.begin <= i && i <= alias.end && (!member || alias.qualified))
                return alias.object;
        }
        // A published name counts only bare and not hidden. Within a function holding `let auth =
        // ...`, the token auth resolves to nothing.
        if (member || !m_published.contains(name) || hidden(i, name))
            return {};
        return name;
    }

    // The first token of the member chain that ends at `i` (`root.source` from `source`).
    int chainStart(int i) const
    {
        // Only plain dots extend the chain; `?.` stops it.
        while (isPunctuator(i - 1, ".") && isIdentifier(i - 2))
            i -= 2;
        return i;
    }

    QmlUse::Kind memberKind(int after) const
    {
        static const QSet<QString> assignments { "=",   "+=",   "-=", "*=", "/=", "%=",  "**=", "<<=",
                                                 ">>=", ">>>=", "&=", "|=", "^=", "&&=", "||=", "?\?=" };
        if (isPunctuator(after, "("))
            return QmlUse::Kind::Call;
        if (after < count() && m_tokens[after].type == QmlToken::Type::Punctuator
            && (assignments.contains(m_tokens[after].text) || m_tokens[after].text == QLatin1String("++")
                || m_tokens[after].text == QLatin1String("--")))
            return QmlUse::Kind::Write;
        return QmlUse::Kind::Read;
    }

    // The object as the target of a Connections (its handlers) or of a Binding (its property).
    QList<QmlUse> targetUses(const QString &object, int chain) const
    {
        QList<QmlUse> found;
        const int brace = enclosingBrace(chain);
        // The object must sit directly in a block whose `{` follows a type name, as in
        // `Connections { target: auth ... }`.
        if (brace < 1 || !isIdentifier(brace - 1))
            return found;
        const QString type = m_tokens[brace - 1].text;
        const int end = m_match[brace] < 0 ? count() : m_match[brace];
        static const QRegularExpression handler(QStringLiteral("^on([A-Z].*)$"));
        for (int k = brace + 1; k < end; ++k) {
            // Jumps over nested brackets, so only the block's direct members are examined.
            if (isOpening(k) && m_match[k] > k) {
                k = m_match[k];
                continue;
            }
            if (type == QLatin1String("Connections")) {
                const bool function = isIdentifier(k, "function") && isIdentifier(k + 1);
                const int name = function ? k + 1 : k;
                // A handler is either `function onX(...)` or a key `onX:`.
                if (!isIdentifier(name) || (!function && !isKey(name)))
                    continue;
                const QRegularExpressionMatch match = handler.match(m_tokens[name].text);
                if (!match.hasMatch())
                    continue;
                QString signal = match.captured(1);
                // Lowercases the first letter of the captured name: onLoggedIn gives the signal
                // loggedIn.
                signal[0] = signal[0].toLower();
                found.append({ object, signal, QmlUse::Kind::Handler, where(name) });
            } else if (type == QLatin1String("Binding") && isIdentifier(k, "property") && isKey(k)
                       && k + 2 < end && m_tokens[k + 2].type == QmlToken::Type::Text) {
                const QString quoted = m_tokens[k + 2].text;
                // For `property: "token"`, strips the surrounding quotes to give a write of token.
                found.append({ object, quoted.mid(1, quoted.size() - 2), QmlUse::Kind::Write, where(k + 2) });
            }
        }
        return found;
    }

    // The statement that token `i` ends, when it declares a property or a local holding the
    // object: `property var source: ... announcement` or `const source = root.source;`.
    void aliasFrom(int i, const QString &object, QList<Alias> &found) const
    {
        // Token i must end the value: followed by a new line, `;`, `}` or the file's end. `const t
        // = auth.token` makes no alias, because auth is followed by a dot.
        const bool endsValue = i + 1 >= count() || m_tokens[i + 1].startsLine || isPunctuator(i + 1, ";")
            || isPunctuator(i + 1, "}");
        if (!endsValue)
            return;
        int start = i;
        // Walks back to the token that starts the statement.
        while (start > 0 && !m_tokens[start].startsLine && !isPunctuator(start - 1, ";")
               && !isPunctuator(start - 1, "{") && !isPunctuator(start - 1, "}"))
            --start;
        static const QSet<QString> modifiers { "readonly", "required", "default" };
        while (isIdentifier(start) && modifiers.contains(m_tokens[start].text))
            ++start;
        if (isIdentifier(start, "property") && isIdentifier(start + 1) && isIdentifier(start + 2)
            && isPunctuator(start + 3, ":")) {
            // Only a property that can hold an object: `var` or an object type.
            const QString type = m_tokens[start + 1].text;
            // Accepts `var` or a type starting with an upper-case letter; `property string s:
            // auth` is skipped.
            if (type != QLatin1String("var") && !type.at(0).isUpper())
                return;
            found.append({ m_tokens[start + 2].text, object, 0, count() - 1, true });
        } else if ((isIdentifier(start, "const") || isIdentifier(start, "let") || isIdentifier(start, "var"))
                   && isIdentifier(start + 1) && isPunctuator(start + 2, "=")) {
            const int brace = enclosingBrace(start);
            const int end = brace < 0 || m_match[brace] < 0 ? count() - 1 : m_match[brace];
            found.append({ m_tokens[start + 1].text, object, start + 2, end, false });
        }
    }

    void collectAliases()
    {
        // An alias may hold another: repeat until no new one turns up.
        for (bool grew = true; grew;) {
            grew = false;
            QList<Alias> found;
            for (int i = 0; i < count(); ++i) {
                const QString object = objectAt(i);
                if (!object.isEmpty())
                    aliasFrom(i, object, found);
            }
            for (const Alias &alias : found) {
                if (!m_aliases.contains(alias)) {
                    m_aliases.append(alias);
                    grew = true;
                }
            }
        }
    }

    std::vector<QmlToken> m_tokens;
    QString m_fileName;
    // Held by reference, so the set must outlive the scan; qmlUsesInFile keeps it alive across the
    // whole call.
    const QSet<QString> &m_published;
    std::vector<int> m_match;
    std::vector<Scope> m_scopes;
    // Maps a `{` token index to its scope's index in m_scopes.
    QHash<int, int> m_blockScopes;
    // Indexes of tokens that declare a name.
    QSet<int> m_declarations;
    // Names declared at top level or as ids; they hide a published name anywhere in the file.
    QSet<QString> m_fileNames;
    QList<Alias> m_aliases;
};

} // namespace

QList<QmlUse> qmlUsesInFile(const QString &text, const QString &fileName, const QSet<QString> &published)
{
    return FileScan(text, fileName, published).uses();
}
