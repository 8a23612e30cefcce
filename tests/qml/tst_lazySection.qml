import QtQuick
import QtTest
import appclient

// A page of the shell's stack made the first time it shows: it completes inactive and then sees
// its activation, as a page made with the shell does when first switched to, and it is kept.
TestCase {
    id: root
    name: "LazySection"
    when: windowShown
    width: 200
    height: 200

    Component {
        id: sectionComponent

        LazySection {
            pageActive: shown
            sourceComponent: Component {
                Item {
                    property bool active: false
                    property var activeAtCompletion
                    property int activations: 0

                    onActiveChanged: {
                        if (active)
                            activations += 1;
                    }
                    Component.onCompleted: activeAtCompletion = active
                }
            }
        }
    }

    function test_madeOnFirstShowAndKept_data() {
        return [
            { tag: "hidden at first", shownAtStart: false },
            { tag: "shown at once", shownAtStart: true }
        ];
    }

    function test_madeOnFirstShowAndKept(data) {
        const section = createTemporaryObject(sectionComponent, root, { shown: data.shownAtStart });
        verify(section !== null);
        if (!data.shownAtStart) {
            compare(section.item, null, "nothing made while hidden");
            section.shown = true;
        }
        const page = section.item;
        verify(page !== null);
        compare(page.activeAtCompletion, false, "completes inactive");
        verify(page.active);
        compare(page.activations, 1, "sees its activation once");

        section.shown = false;
        verify(!page.active);
        compare(section.item, page, "kept while hidden");
        section.shown = true;
        compare(section.item, page, "not made again");
        compare(page.activations, 2);
    }
}
