import QtQuick
import QtQuick.Controls
import QtTest
import appclient

// The family the texts are drawn in follows the language: the Traditional Chinese face leads while
// the language is Traditional Chinese, texts already on screen included, and it is registered only
// once that language is first chosen.
Item {
    id: root
    width: 400
    height: 300

    Text {
        id: label
        text: "設定 设定"
    }

    Button {
        id: button
        y: 40
        text: "確定"
    }

    Text {
        id: ownFamily
        y: 100
        text: "mono"
        font.family: "monospace"
    }

    Component {
        id: laterText
        Text {
            text: "後來"
        }
    }

    TestCase {
        name: "LanguageFonts"
        when: windowShown

        readonly property string traditional: "Noto Sans CJK TC"

        function cleanup() {
            Translations.setLanguagePreference("en");
        }

        function test_familyFollowsTheLanguage() {
            compare(languageFonts.traditionalFaceRegistered, false, "not registered before the language is chosen");
            const startStack = languageFonts.families.slice();
            const start = label.font.family;
            compare(start, startStack[0]);
            compare(button.font.family, start);

            Translations.setLanguagePreference("zh-Hant");
            verify(languageFonts.traditionalFaceRegistered);
            compare(languageFonts.families, [traditional].concat(startStack));
            compare(label.font.family, traditional);
            compare(button.font.family, traditional);
            compare(button.contentItem.font.family, traditional);
            compare(ownFamily.font.family, "monospace", "a text with a family of its own keeps it");
            const later = createTemporaryObject(laterText, root);
            compare(later.font.family, traditional, "texts made afterwards too");

            Translations.setLanguagePreference("zh");
            compare(languageFonts.families, startStack);
            compare(label.font.family, start);
            compare(button.font.family, start);
            compare(later.font.family, start);

            Translations.setLanguagePreference("zh-Hant");
            compare(label.font.family, traditional);
            Translations.setLanguagePreference("en");
            compare(label.font.family, start);
            compare(ownFamily.font.family, "monospace");
        }
    }
}
