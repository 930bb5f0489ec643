import QtQuick
import QtTest
import Halcyra.UI

// A category card over the scanned small home: its check and its keys act on the model, and
// the header shows what the model then holds.
Item {
    id: root
    width: 640
    height: 1600

    Column {
        id: cards
        width: parent.width
        Repeater {
            model: App.categories
            delegate: CategoryCard {
                width: cards.width
                reduceMotion: true
            }
        }
    }

    TestCase {
        name: "Card"
        when: windowShown

        function card(raw) {
            return findChild(cards, "card_" + raw)
        }

        function emptyCard() {
            for (let i = 0; i < cards.children.length; ++i) {
                const c = cards.children[i]
                if (c.raw !== undefined && !c.hasItems)
                    return c
            }
            return null
        }

        // Nothing chosen, every card closed.
        function init() {
            App.model.selectNone()
            for (const raw of ["logs", "buildCaches"]) {
                const c = card(raw)
                verify(c, raw)
                if (c.expanded)
                    App.toggleExpanded(raw)
                tryCompare(c, "checkState", Qt.Unchecked)
                tryCompare(c, "expanded", false)
            }
            compare(App.selectedCount, 0)
        }

        function test_checkSelectsTheWholeCategory() {
            const logs = card("logs")
            mouseClick(findChild(logs, "cardCheckArea"))
            tryCompare(logs, "checkState", Qt.Checked)
            compare(App.selectedCount, 2)
            compare(card("buildCaches").checkState, Qt.Unchecked)

            mouseClick(findChild(logs, "cardCheckArea"))
            tryCompare(logs, "checkState", Qt.Unchecked)
            compare(App.selectedCount, 0)
        }

        // One item of two chosen in the open card: the header shows the category half chosen,
        // and its check then takes the whole category.
        function test_oneItemLeavesTheHeaderHalfChecked() {
            const logs = card("logs")
            mouseClick(findChild(logs, "cardHeaderArea"))
            tryCompare(logs, "expanded", true)
            let row = null
            tryVerify(() => (row = findChild(logs, "itemRow_0")) !== null && row.visible)
            // The card springs open; a row takes the pointer once the card shows all of it.
            tryVerify(() => Math.abs(logs.height - logs.implicitHeight) < 0.5)
            mouseClick(findChild(row, "itemRowArea"))
            tryCompare(logs, "checkState", Qt.PartiallyChecked)
            compare(App.selectedCount, 1)

            mouseClick(findChild(logs, "cardCheckArea"))
            tryCompare(logs, "checkState", Qt.Checked)
            compare(App.selectedCount, 2)
        }

        function test_headerKeys_data() {
            return [
                { tag: "Space chooses the category", key: Qt.Key_Space, checked: Qt.Checked,
                  expanded: false },
                { tag: "Return opens", key: Qt.Key_Return, checked: Qt.Unchecked,
                  expanded: true },
                { tag: "Right opens", key: Qt.Key_Right, checked: Qt.Unchecked, expanded: true },
                { tag: "Left leaves a closed card closed", key: Qt.Key_Left,
                  checked: Qt.Unchecked, expanded: false },
            ]
        }

        function test_headerKeys(data) {
            const logs = card("logs")
            const header = findChild(logs, "cardHeader_logs")
            header.forceActiveFocus()
            verify(header.activeFocus)
            keyClick(data.key)
            tryCompare(logs, "checkState", data.checked)
            tryCompare(logs, "expanded", data.expanded)
        }

        // A category the scan found nothing in takes neither the pointer nor the keys.
        function test_emptyCardIgnoresCheckAndKeys() {
            const empty = emptyCard()
            if (!empty)
                skip("every category found something")
            mouseClick(findChild(empty, "cardCheckArea"))
            findChild(empty, "cardHeader_" + empty.raw).forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            wait(0)
            compare(empty.checkState, Qt.Unchecked)
            compare(empty.expanded, false)
            compare(App.selectedCount, 0)
        }
    }
}
