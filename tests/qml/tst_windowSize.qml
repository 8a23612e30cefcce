import QtQuick
import QtTest

import "qrc:/appclient/js/windowSize.js" as WindowSize

// The main window's sizing rules.
TestCase {
    name: "WindowSize"

    function test_fittedWindowSize_data() {
        return [
            { tag: "within", preferred: 400, minimum: 360, maximum: 480, expected: 400 },
            { tag: "above maximum", preferred: 500, minimum: 360, maximum: 480, expected: 480 },
            { tag: "below minimum", preferred: 300, minimum: 360, maximum: 480, expected: 360 },
            { tag: "limits cross: minimum wins", preferred: 400, minimum: 360, maximum: 200, expected: 360 }
        ];
    }

    function test_fittedWindowSize(data) {
        compare(WindowSize.fittedWindowSize(data.preferred, data.minimum, data.maximum), data.expected);
    }

    function test_sanitizedWindowSize_data() {
        return [
            { tag: "saved in range", value: 420, expected: 420 },
            { tag: "rounded half up", value: 420.5, expected: 421 },
            { tag: "rounded down", value: 420.4, expected: 420 },
            { tag: "numeric text", value: "430", expected: 430 },
            { tag: "missing reads 0", value: 0, expected: 400 },
            { tag: "below minimum", value: 300, expected: 400 },
            { tag: "above maximum", value: 2000, expected: 400 },
            { tag: "not a number", value: "wide", expected: 400 },
            { tag: "infinite", value: Infinity, expected: 400 },
            { tag: "at the limits", value: 480, expected: 480 }
        ];
    }

    function test_sanitizedWindowSize(data) {
        compare(WindowSize.sanitizedWindowSize(data.value, 400, 360, 480), data.expected);
    }

    function test_availableSize_data() {
        return [
            { tag: "no screen values", desktop: undefined, screen: 0, expected: 400 },
            { tag: "one screen less its task bar", desktop: 1040, screen: 1080, expected: 1040 },
            { tag: "desktop of several screens: the window's screen", desktop: 3840, screen: 1920, expected: 1920 },
            { tag: "only the screen reported", desktop: 0, screen: 768, expected: 768 },
            { tag: "only the desktop reported", desktop: 728, screen: undefined, expected: 728 },
            { tag: "small screen", desktop: 320, screen: 320, expected: 320 }
        ];
    }

    function test_availableSize(data) {
        compare(WindowSize.availableSize(data.desktop, data.screen, 400), data.expected);
    }

    // Height limits 560 to 900.
    function test_maximumWindowSize_data() {
        return [
            { tag: "tall screen: the design's maximum", available: 1040, expected: 900 },
            { tag: "exactly the maximum", available: 900, expected: 900 },
            { tag: "768 px laptop less task bar: fits", available: 728, expected: 728 },
            { tag: "shorter than the minimum: the minimum", available: 480, expected: 560 },
            { tag: "nothing reported", available: 0, expected: 560 }
        ];
    }

    function test_maximumWindowSize(data) {
        compare(WindowSize.maximumWindowSize(data.available, 560, 900), data.expected);
    }
}
