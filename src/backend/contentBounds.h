#pragma once

#include <QString>

// How much of what the backend sends the window lays out. The request layer bounds replies in
// bytes; these bound what a reply within those bytes may still ask the window to show: far above
// what the service's real content holds, far below what freezes the window. Records past a count
// are not read (they are simply not shown); texts past a length are cut with "…".
namespace ContentBounds {

// Plans of the store's catalogue, and terms (discount entries) of one plan. The catalogue offers
// a handful of plans with at most five terms shown each.
inline constexpr int MaxCataloguePlans = 50;
inline constexpr int MaxPlanTerms = 12;
// Payment methods offered in the checkout sheet.
inline constexpr int MaxPaymentMethods = 20;
// Announcements of one list (the page asks for 50, the pop-up list for 10).
inline constexpr int MaxAnnouncements = 100;
// Tickets of one list page (the page asks for 50).
inline constexpr int MaxTickets = 100;
// Messages of one ticket's thread: the latest ones.
inline constexpr int MaxThreadMessages = 200;
// Bytes of one ticket's thread. The open thread is fetched again every five seconds and read on
// the window's thread: some twenty pictures of the largest the client sends, far more of those
// it usually sends, and a read of well under a second.
inline constexpr qint64 MaxThreadReplyBytes = 24 * 1024 * 1024;
// Characters of one title (announcement, ticket, plan, payment method) and of one message
// (ticket text, plan description).
inline constexpr int MaxTitleChars = 200;
inline constexpr int MaxMessageChars = 10000;
// An image reply: the characters of its data: address. The client sends at most 1 MiB, staff may
// send a phone photo or a screenshot as it is; the picture's own bounds are PictureGate's, and
// the thread decodes it at display size.
inline constexpr qsizetype MaxImageReplyChars = 16 * 1024 * 1024;

// `text` when it has at most `maxChars` characters, else its first ones (a surrogate pair kept
// whole) followed by "…".
QString elided(const QString &text, int maxChars);

// Characters of a version the update screen names (far more than the program's own version, set in
// CMakeLists.txt, ever needs), and of an e-mail address.
inline constexpr int MaxVersionChars = 64;
inline constexpr int MaxEmailChars = 254;

// Whether `c` has no place in one line of a name: a control character (C0, DEL, C1), a line or
// paragraph separator (U+2028, U+2029), or one of the marks that reorder the text around them
// behind the reader's back, the bidirectional embeddings and overrides (U+202A to U+202E) and
// isolates (U+2066 to U+2069): "\u202eevil\u202c" reads "live".
bool isHiddenControl(QChar c);

// Combining marks kept on one character of a name. Writing needs a few (Vietnamese stacks two,
// pointed Hebrew and Tibetan three or four); past that each one draws higher above or lower below
// the line, over the lines around it.
inline constexpr int MaxMarksPerCharacter = 4;

// What becomes of the characters a shown line leaves out (the controls, the invisible fillers and
// the joiners no script around them needs): nothing, or a blank each, so that the letters on
// either side stay apart.
enum class Removed
{
    Dropped,
    AsBlanks,
};

// A name or title from outside as one line the window may lay out: line breaks and tabs become
// blanks ("\r\n" one blank); a surrogate half without its other half becomes U+FFFD; the other
// characters of isHiddenControl() are removed (or shown as blanks), and so is what draws nothing
// and means nothing in one line, by which two names that read alike can differ and a name can
// seem empty: every format character (Unicode's category Cf: the zero-width space and no-break
// space, the direction marks U+200E, U+200F and U+061C, the Mongolian vowel separator, the word
// joiner and invisible operators, the soft hyphen, the interlinear annotation marks, the
// shorthand and hieroglyph format controls, ...), the Hangul fillers (U+115F, U+1160, U+3164,
// U+FFA0) and the noncharacters (U+FDD0 to U+FDEF, U+xFFFE, U+xFFFF). The format characters that
// draw stay: the prepended concatenation marks (U+0600 to U+0605, U+06DD, U+070F, U+0890, U+0891,
// U+08E2, U+110BD, U+110CD) set a sign over the digits after them, such as the Arabic number sign
// and the end of an ayah. A joiner (U+200C, U+200D) stays only after a letter of a script that
// joins or shapes its letters (Arabic, the Indic scripts, ...) or inside an emoji sequence, and
// tag characters (U+E0000 to U+E007F) only in an emoji flag. A character keeps at most
// MaxMarksPerCharacter combining marks. What is left is elided to `maxChars`. Only as much of
// `text` is read as the line can show.
QString shownLine(const QString &text, int maxChars, Removed removed = Removed::Dropped);

} // namespace ContentBounds
