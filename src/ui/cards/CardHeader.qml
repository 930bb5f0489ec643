import QtQuick
import QtQuick.Layouts
import Halcyra.Theme
import Halcyra.UI
import "card_keys.js" as CardKeys

// A card's header row: check box, icon, title with risk, blurb, status, share bar, chevron.
// A tap anywhere but the check box opens or closes the card.
Item {
    id: header

    required property Item card

    objectName: "cardHeader_" + card.raw
    implicitHeight: row.implicitHeight + 2 * Metrics.headerPaddingV

    // Keys: Space selects the category, Return opens or closes it, Right opens and Left closes;
    // Up and Down go on to the card above or below, or into this one's rows.
    activeFocusOnTab: true
    Keys.onShortcutOverride: event => event.accepted = header.card.hasItems
                                               && CardKeys.opensOrCloses(event.key, header.card.expanded)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Down) {
            if (!header.card.focusFirstInside())
                header.card.leaveDown()
            event.accepted = true
        } else if (event.key === Qt.Key_Up) {
            header.card.leaveUp()
            event.accepted = true
        } else {
            event.accepted = CardKeys.press(event.key, header.card)
        }
    }
    FocusRing {
        tint: header.card.tint
        radius: Metrics.radiusSheet
        offset: -1
    }

    MouseArea {
        objectName: "cardHeaderArea"
        anchors.fill: parent
        onClicked: if (header.card.hasItems) App.toggleExpanded(header.card.raw)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Metrics.cardInset
        anchors.rightMargin: Metrics.cardInset
        anchors.topMargin: Metrics.headerPaddingV
        anchors.bottomMargin: Metrics.headerPaddingV
        spacing: Metrics.spacingSection

        Item {
            Layout.preferredWidth: Metrics.checkSize
            Layout.preferredHeight: Metrics.checkSize

            GlowCheck {
                objectName: "cardCheck"
                anchors.fill: parent
                visible: header.card.hasItems
                checkState: header.card.checkState
                tint: header.card.tint
                Accessible.role: Accessible.Button
                Accessible.name: "Select all " + header.card.title
            }
            MouseArea {
                objectName: "cardCheckArea"
                anchors.fill: parent
                anchors.margins: -Metrics.spacingTiny
                enabled: header.card.hasItems
                onClicked: App.toggleCategory(header.card.raw)
            }
        }

        Item {
            Layout.preferredWidth: Metrics.headerSymbol
            Layout.preferredHeight: Metrics.headerSymbol

            SoftShadow {
                anchors.fill: parent
                anchors.margins: -padding
                visible: header.card.hasItems
                color: header.card.tint
                radius: Metrics.glowDisc
                cornerRadius: Metrics.headerSymbol / 2
                opacity: 0.5
            }
            Rectangle {
                anchors.fill: parent
                radius: Metrics.headerSymbol / 2
                color: Colors.opacity(header.card.tint, header.card.hasItems ? 0.14 : 0.06)
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: header.card.symbol
                size: Metrics.iconTitle
                color: header.card.tint
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Metrics.headerLineGap

            // The title at its own width, cut only where the badge would not fit beside it
            // (placed by hand: a row layout gave the title a share of the row instead, and cut
            // it short with room to spare).
            Item {
                id: titleRow
                Layout.fillWidth: true
                implicitHeight: Math.max(title.implicitHeight, badge.implicitHeight)
                Text {
                    id: title
                    objectName: "cardTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth,
                                    Math.max(0, titleRow.width - (badge.visible
                                             ? badge.implicitWidth + Metrics.spacingTight : 0)))
                    elide: Text.ElideRight
                    text: header.card.title
                    color: Colors.textPrimary
                    font.family: Fonts.system
                    font.pixelSize: Metrics.textTitle
                    font.weight: Font.DemiBold
                }
                RiskBadge {
                    id: badge
                    x: title.width + Metrics.spacingTight
                    anchors.verticalCenter: parent.verticalCenter
                    visible: header.card.hasItems
                    risk: header.card.hasReview ? "review" : "safe"
                }
            }
            Text {
                Layout.fillWidth: true
                text: header.card.blurb
                color: Colors.textSecondary
                font.family: Fonts.system
                font.pixelSize: Metrics.textBody
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            Layout.minimumWidth: Metrics.headerTitleRoom
        }

        Column {
            spacing: Metrics.spacingIcon

            CardStatus {
                anchors.right: parent.right
                card: header.card
            }

            Item {
                objectName: "shareBar"
                width: Metrics.shareBarWidth
                height: Metrics.shareBarHeight

                SpringFollower {
                    id: shareShown
                    target: header.card.share
                }

                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.shareBarHeight / 2
                    color: Colors.opacity(header.card.tint, 0.12)
                }
                Item {
                    objectName: "shareFill"
                    width: Math.max(0, shareShown.value) * Metrics.shareBarWidth
                    height: Metrics.shareBarHeight
                    opacity: header.card.bytes > 0 ? 1 : 0

                    SoftShadow {
                        anchors.fill: parent
                        anchors.margins: -padding
                        color: header.card.tint
                        radius: Metrics.glowHairline
                        cornerRadius: Metrics.shareBarHeight / 2
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Metrics.shareBarHeight / 2
                        color: header.card.tint
                    }
                }
            }
        }

        SymbolIcon {
            objectName: "chevron"
            symbol: "chevron.right"
            size: Metrics.iconSmall
            font.weight: Font.Bold
            color: Colors.textSecondary
            opacity: header.card.hasItems ? 1 : 0
            rotation: header.card.open ? 90 : 0

            Behavior on rotation {
                enabled: !header.card.reduceMotion
                Spring {
                    response: 0.35
                    dampingFraction: 1.0
                }
            }
        }
    }
}
