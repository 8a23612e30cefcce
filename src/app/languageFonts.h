#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The interface's font stack follows its language. Chinese glyphs take different shapes in
// Traditional and in Simplified writing, and the faces carry one set each: while the language is
// "zh-Hant" the Traditional face ("Noto Sans CJK TC") leads the stack, in every other language
// the stack start-up made. The Traditional face ships in the program beside the Simplified one
// and is registered the first time that language is chosen, so a run that never shows it pays
// nothing for it at start-up or in memory.
//
// A Qt Quick text takes the application font when it is made and keeps it, so a change of stack
// also goes to every text, field and control already there that still draws with the old one;
// texts given a family of their own keep it. Published to QML as "languageFonts"; the
// Translations singleton calls useLanguage() for the language it starts in and on every change.
class LanguageFonts : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList families READ families NOTIFY familiesChanged)
    Q_PROPERTY(bool traditionalFaceRegistered READ traditionalFaceRegistered NOTIFY familiesChanged)

public:
    static constexpr char TraditionalFamily[] = "Noto Sans CJK TC";
    static constexpr char TraditionalLanguage[] = "zh-Hant";

    // `stack`: the families start-up made the application font (empty: the application font's
    // own); `traditionalFaces`: the folder the Traditional face's files lie in.
    explicit LanguageFonts(const QStringList &stack,
                           const QString &traditionalFaces = QStringLiteral(":/fonts-hant"),
                           QObject *parent = nullptr);

    QStringList families() const { return m_current; }
    bool traditionalFaceRegistered() const { return m_traditionalAvailable; }

    Q_INVOKABLE void useLanguage(const QString &language);

signals:
    void familiesChanged();

private:
    bool ensureTraditionalFace();
    void apply(const QStringList &stack);

    QStringList m_base;
    QStringList m_current;
    QString m_traditionalFaces;
    bool m_traditionalTried = false;
    bool m_traditionalAvailable = false;
};
