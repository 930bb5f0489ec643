import QtQuick
import QtTest
import Halcyra.UI

// The confirmation sheet over the scanned small home (logs 500 MB in two files, build caches
// 900 MB): its switches set how the clean goes, and the confirm button names every action.
Item {
    id: root
    width: 900
    height: 800

    ConfirmationSheet {
        id: sheet
    }

    TestCase {
        name: "Sheet"
        when: windowShown

        readonly property real logBytes: 500e6
        readonly property real cacheBytes: 900e6

        function part(name) {
            return findChild(sheet.contentItem, name)
        }

        function select(raws) {
            for (const raw of raws)
                App.toggleCategory(raw)
            App.window.showConfirmation = true
            tryCompare(sheet, "opened", true)
        }

        function init() {
            App.model.selectNone()
            App.model.permanentDelete = false
            App.model.emptyLogsInPlace = false
        }

        function cleanup() {
            App.window.showConfirmation = false
            tryCompare(sheet, "visible", false)
        }

        function test_switchChangesTheAction_data() {
            const logs = " (" + App.byteText(logBytes) + ")"
            const cache = " (" + App.byteText(cacheBytes) + ")"
            return [
                { tag: "permanent", raws: ["logs"], toggle: "permanentSwitch",
                  before: "Move 2 Items" + logs + " to Trash",
                  after: "Delete 2 Items" + logs + " Permanently",
                  permanent: true, emptyLogs: false },
                { tag: "empty logs", raws: ["logs"], toggle: "emptyLogsSwitch",
                  before: "Move 2 Items" + logs + " to Trash",
                  after: "Empty 2 Logs" + logs,
                  permanent: false, emptyLogs: true },
                { tag: "empty logs among others", raws: ["logs", "buildCaches"],
                  toggle: "emptyLogsSwitch",
                  before: "Move 3 Items (" + App.byteText(logBytes + cacheBytes) + ") to Trash",
                  after: "Empty 2 Logs" + logs + " and Move 1 Item" + cache + " to Trash",
                  permanent: false, emptyLogs: true },
            ]
        }

        function test_switchChangesTheAction(data) {
            select(data.raws)
            const confirm = part("confirmButton")
            tryCompare(confirm, "text", data.before)
            const toggle = part(data.toggle)
            verify(toggle.visible)
            mouseClick(toggle)
            tryCompare(confirm, "text", data.after)
            compare(App.model.permanentDelete, data.permanent)
            compare(App.model.emptyLogsInPlace, data.emptyLogs)

            mouseClick(toggle)
            tryCompare(confirm, "text", data.before)
        }

        // The logs switch is offered while logs are among what goes, and only then.
        function test_emptyLogsSwitchOnlyWithLogs_data() {
            return [
                { tag: "caches only", raws: ["buildCaches"], title: "Move 1 Item ("
                  + App.byteText(cacheBytes) + ") to Trash", shown: false },
                { tag: "logs among others", raws: ["logs", "buildCaches"], title: "Move 3 Items ("
                  + App.byteText(logBytes + cacheBytes) + ") to Trash", shown: true },
            ]
        }

        function test_emptyLogsSwitchOnlyWithLogs(data) {
            select(data.raws)
            tryCompare(part("confirmButton"), "text", data.title)
            compare(part("emptyLogsSwitch").visible, data.shown)
            verify(part("permanentSwitch").visible)
        }

        // However many actions the button names, the sheet holds its words, and it keeps its
        // width while the switches change them.
        function test_wordsStayInsideTheSheet() {
            select(["logs", "buildCaches"])
            const confirm = part("confirmButton")
            tryCompare(confirm, "text", "Move 3 Items (" + App.byteText(logBytes + cacheBytes)
                       + ") to Trash")
            const width = sheet.width
            mouseClick(part("emptyLogsSwitch"))
            mouseClick(part("permanentSwitch"))
            tryCompare(confirm, "text", "Empty 2 Logs (" + App.byteText(logBytes)
                       + ") and Delete 1 Item (" + App.byteText(cacheBytes) + ") Permanently")
            waitForRendering(sheet.contentItem)
            compare(sheet.width, width)
            verify(sheet.width <= root.width)
            const inner = sheet.width - sheet.rightPadding
            for (const name of ["confirmButton", "sheetQuestion", "sheetList"]) {
                const item = part(name)
                const right = item.mapToItem(sheet.background, item.width, 0).x
                verify(right <= inner + 0.5, name + " ends at " + right + ", past " + inner)
            }
        }

        // Escape closes the sheet, and the model hears of it; nothing is cleaned.
        function test_escapeCloses() {
            select(["logs"])
            keyClick(Qt.Key_Escape)
            tryCompare(App.window, "showConfirmation", false)
            tryCompare(sheet, "visible", false)
            compare(App.model.phase, AppModel.Ready)
            compare(App.selectedCount, 2)
        }
    }
}
