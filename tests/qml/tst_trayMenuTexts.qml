import QtQuick
import QtTest
import appclient

// The main window hands the tray menu its five texts when it is created and after every language
// change, and only while a tray exists.
TestCase {
    id: root
    name: "TrayMenuTexts"

    property var window: null

    function createWindow() {
        const component = Qt.createComponent("qrc:/appclient/Main.qml");
        compare(component.status, Component.Ready, component.errorString());
        const created = component.createObject(null);
        verify(created !== null);
        return created;
    }

    function init() {
        testSupport.reset();
    }

    function cleanup() {
        if (root.window)
            root.window.destroy();
        root.window = null;
        wait(0); // let the deferred delete run before the next test
    }

    function pushedTexts() {
        const texts = trayHandler.lastTranslations;
        return [texts.open_app, texts.close_behavior, texts.ask_every_time, texts.minimize_to_tray,
                texts.exit_application];
    }

    function test_textsFollowTheLanguage() {
        root.window = createWindow();
        verify(trayHandler.translationPushes >= 1, "no texts pushed at creation");
        compare(Object.keys(trayHandler.lastTranslations).sort(),
                ["ask_every_time", "close_behavior", "exit_application", "minimize_to_tray", "open_app"]);
        compare(pushedTexts(), ["Open app", "Close behavior", "Ask every time", "Minimize to tray", "Exit app"]);

        let pushes = trayHandler.translationPushes;
        Translations.setLanguagePreference("zh");
        compare(trayHandler.translationPushes, pushes + 1);
        compare(pushedTexts(), ["打开应用", "关闭行为", "每次询问", "最小化到托盘", "退出应用"]);

        pushes = trayHandler.translationPushes;
        Translations.setLanguagePreference("zh-Hant");
        compare(trayHandler.translationPushes, pushes + 1);
        compare(pushedTexts(), ["開啟應用", "關閉行為", "每次詢問", "最小化到托盤", "退出應用"]);
    }

    function test_nothingPushedWithoutTray() {
        trayHandler.available = false;
        root.window = createWindow();
        Translations.setLanguagePreference("zh");
        compare(trayHandler.translationPushes, 0);
    }
}
