#include "window_harness.h"

#include "core/user_settings.h"
#include "support/fixture.h"
#include "ui/cards/item_list_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using WindowHarness::UnitTable;
using WindowHarness::Window;

// The user's settings file from the window: "Never offer this" on a row, the Settings panel,
// and a file that cannot be read.
class WindowSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    FilePath home_;
    FilePath file_;
    std::unique_ptr<Session> model_;
    std::unique_ptr<Window> window_;

    QQuickItem* find(const QString& name) const { return window_->find(name); }
    QObject* object(const QString& name) const { return window_->object(name); }

    Core::UserSettings fileSettings() const {
        const auto read = Core::readUserSettings(file_, true);
        if (const QString* error = std::get_if<QString>(&read))
            qWarning("%s", qPrintable(*error));
        return std::holds_alternative<Core::UserSettings>(read) ? std::get<Core::UserSettings>(read)
                                                                : Core::UserSettings{};
    }

    void scanToReady() {
        QSignalSpy finished(model_.get(), &Session::scanFinished);
        model_->startScan();
        QVERIFY(finished.wait(60000));
        window_->settle();
    }

    ItemListModel* openCaches() {
        QQuickItem* card = find(QStringLiteral("card_appCaches"));
        if (!window_->click(window_->find(QStringLiteral("cardHeader_appCaches"), card)))
            return nullptr;
        window_->settle();
        QQuickItem* body = window_->find(QStringLiteral("cardBody"), card);
        QQuickItem* loaded = body ? body->property("item").value<QQuickItem*>() : nullptr;
        return loaded ? loaded->property("items").value<ItemListModel*>() : nullptr;
    }

    QQuickItem* row(int position) const {
        return window_->findVisible(QStringLiteral("itemRow_%1").arg(position));
    }

    // A button of the panel, which may lie scrolled out of its view, pressed as by its key.
    void press(const QString& name) const {
        QQuickItem* button = inPanel(name);
        QVERIFY2(button && button->isEnabled(), qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        window_->settle();
    }

    // Typed into the focused field, key by key.
    void type(const QString& text) const {
        for (const QChar c : text)
            QTest::keyClick(window_->window(), c.toLatin1());
    }

    // A popup of the window, or of the open card (whose body has no object parent in the
    // window).
    // An item of the Settings panel (every panel has its own action button).
    QQuickItem* inPanel(const QString& name) const {
        QObject* panel = object(QStringLiteral("settingsPanel"));
        QQuickItem* content = panel ? panel->property("contentItem").value<QQuickItem*>() : nullptr;
        return content ? window_->find(name, content) : nullptr;
    }

    QObject* popup(const QString& name) const {
        if (QObject* found = object(name))
            return found;
        QQuickItem* body =
            window_->find(QStringLiteral("cardBody"), find(QStringLiteral("card_appCaches")));
        QQuickItem* loaded = body ? body->property("item").value<QQuickItem*>() : nullptr;
        return loaded ? loaded->findChild<QObject*>(name) : nullptr;
    }
    bool opened(const QString& name) const {
        QObject* found = popup(name);
        return found && found->property("opened").toBool();
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        home_ = QFile::encodeName(root_.path()) + "/home";
        file_ = home_ + "/.config/halcyra/config.toml";
    }

    void init() {
        QVERIFY(Fixture::removeTree(home_));
        QList<ScanItem> caches;
        QVERIFY(WindowHarness::makeCacheFolders(home_, 3, 1 << 20, &caches));
        model_ = std::make_unique<Session>(Core::ScanContext(home_));
        UnitTable table;
        table.items.insert(ScanUnit::appCaches, caches);
        model_->setUnitRunner(table.runner());
        window_ = std::make_unique<Window>(model_.get());
        QVERIFY(window_->isReady());
    }

    void cleanup() {
        window_.reset();
        model_.reset();
    }

    // By the pointer or by the keyboard, the row's menu leads to a one-line question; yes
    // writes the path to the file and the row goes, no leaves both alone.
    void neverOfferThis_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("right click, yes") << false << true;
        QTest::newRow("Menu key, yes") << true << true;
        QTest::newRow("right click, no") << false << false;
    }
    void neverOfferThis() {
        QFETCH(bool, byKeyboard);
        QFETCH(bool, confirmed);
        QVERIFY(Fixture::writeFile(file_, "# mine\nidle_months = 8\nignore = [\"~/keep\"]\n"));
        scanToReady();
        ItemListModel* rows = openCaches();
        QVERIFY(rows);
        QCOMPARE(rows->totalCount(), 3);
        const FilePath path = rows->itemAt(1)->url;

        QQuickItem* second = row(1);
        QVERIFY(second);
        if (byKeyboard) {
            second->forceActiveFocus(Qt::TabFocusReason);
            window_->key(Qt::Key_Menu);
        } else {
            // Where the row rests once the card has slid open and the list has stopped.
            QPointF at = second->mapToScene(QPointF(120, second->height() / 2));
            // A loaded machine draws few frames a second, so the springs take a while.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const QPointF now = second->mapToScene(QPointF(120, second->height() / 2));
                    const bool still = now == at;
                    at = now;
                    window_->settle();
                    return still && !find(QStringLiteral("cardList"))->property("moving").toBool();
                }(),
                30000);
            QTest::qWait(300);
            at = second->mapToScene(QPointF(120, second->height() / 2));
            QTest::mouseMove(window_->window(), at.toPoint());
            QTest::mouseClick(window_->window(), Qt::RightButton, Qt::NoModifier, at.toPoint(),
                              400);
        }
        QTRY_VERIFY(opened(QStringLiteral("rowMenu")));
        QQuickItem* never = find(QStringLiteral("neverOfferMenuItem"));
        QVERIFY(never && never->isEnabled());
        QVERIFY(window_->click(never));
        QTRY_VERIFY(opened(QStringLiteral("neverOfferLine")));
        QVERIFY(window_->text(QStringLiteral("neverOfferText"))
                    .startsWith(QStringLiteral("Never offer ~/.cache/tool")));

        QVERIFY(window_->click(find(confirmed ? QStringLiteral("neverOfferConfirm")
                                              : QStringLiteral("neverOfferCancel"))));
        QTRY_VERIFY(!opened(QStringLiteral("neverOfferLine")));
        window_->settle();
        const Core::UserSettings settings = fileSettings();
        QCOMPARE(settings.idleMonths, 8); // the rest of the file stays as it was
        const QString entry = QStringLiteral("~/") + QString::fromUtf8(path.mid(home_.size() + 1));
        const QStringList kept = confirmed ? QStringList{"~/keep", entry} : QStringList{"~/keep"};
        QCOMPARE(settings.ignore, kept);
        QTRY_COMPARE(rows->totalCount(), confirmed ? 2 : 3);
        const QList<ScanItem> left = model_->results().value(CleanupCategory::appCaches);
        QCOMPARE(std::any_of(left.cbegin(), left.cend(),
                             [&](const ScanItem& item) { return item.url == path; }),
                 !confirmed);
    }

    // A file that cannot be read is said, not overwritten: the line shows why and the row stays.
    void neverOfferOverAnUnreadableFile() {
        scanToReady();
        ItemListModel* rows = openCaches();
        QVERIFY(rows);
        QVERIFY(Fixture::writeFile(file_, "ignore = [\n"));
        const QString fault = rows->neverOffer(0);
        QVERIFY2(fault.startsWith(QString::fromUtf8(file_) + QStringLiteral(": line ")),
                 qPrintable(fault));
        QCOMPARE(rows->totalCount(), 3);
        QFile written(QFile::decodeName(file_));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("ignore = [\n"));
    }

    // The panel shows the file, edits it and writes it back for the next scan to read.
    void settingsPanelRoundTrips() {
        QVERIFY(Fixture::writeFile(file_, "ignore = [\"~/a\", \"**/*.iso\"]\nidle_months = 4\n"));
        QVERIFY(window_->click(find(QStringLiteral("menuButton"))));
        QTRY_VERIFY(opened(QStringLiteral("shellMenu")));
        QVERIFY(window_->click(find(QStringLiteral("settingsMenuItem"))));
        QTRY_VERIFY(opened(QStringLiteral("settingsPanel")));
        window_->settle();
        QCOMPARE(window_->text(QStringLiteral("ignoreEntry_1")), QStringLiteral("**/*.iso"));
        QCOMPARE(window_->text(QStringLiteral("idleMonthsField")), QStringLiteral("4"));
        QVERIFY(window_->text(QStringLiteral("settingsNote"))
                    .contains(QStringLiteral("takes effect at the next scan")));
        QQuickItem* save = inPanel(QStringLiteral("infoActionButton"));
        QVERIFY(!save->isEnabled()); // nothing changed yet

        // A threshold typed, an entry removed, one added and a project folder added.
        QQuickItem* idle = find(QStringLiteral("idleMonthsField"));
        idle->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(idle, "selectAll");
        type(QStringLiteral("3"));
        press(QStringLiteral("ignoreRemove_0"));
        window_->settle();
        find(QStringLiteral("ignoreField"))->forceActiveFocus(Qt::TabFocusReason);
        type(QStringLiteral("~/work/keep"));
        window_->key(Qt::Key_Return);
        find(QStringLiteral("rootsField"))->forceActiveFocus(Qt::TabFocusReason);
        type(QStringLiteral("~/lab"));
        press(QStringLiteral("rootsAdd"));
        window_->settle();
        QVERIFY(save->isEnabled());
        press(QStringLiteral("infoActionButton"));
        window_->settle();
        QVERIFY2(inPanel(QStringLiteral("settingsSaved"))->isVisible(),
                 qPrintable(window_->text(QStringLiteral("settingsError"))));

        const Core::UserSettings settings = fileSettings();
        QCOMPARE(settings.idleMonths, 3);
        QCOMPARE(settings.dormantMonths, 12);
        QCOMPARE(settings.ignore, (QStringList{"**/*.iso", "~/work/keep"}));
        QCOMPARE(settings.projectRoots, QStringList{"~/lab"});
        QVERIFY(!save->isEnabled());
    }

    // A typo stops the scan with the file's line in the deck; the panel shows it and will not
    // write over the file.
    void unreadableFileStopsTheScan() {
        QVERIFY(Fixture::writeFile(file_, "idle_months = 6\nignroe = [\"~/keep\"]\n"));
        scanToReady();
        QCOMPARE(model_->phase(), Session::Phase::Idle);
        QVERIFY(model_->results().isEmpty());
        const QString message =
            QString::fromUtf8(file_) + QStringLiteral(": line 2: unknown key ignroe");
        QCOMPARE(model_->settingsError(), message);
        QTRY_VERIFY(window_->text(QStringLiteral("readoutDetail")).startsWith(message));

        QVERIFY(window_->click(find(QStringLiteral("menuButton"))));
        QTRY_VERIFY(opened(QStringLiteral("shellMenu")));
        QVERIFY(window_->click(find(QStringLiteral("settingsMenuItem"))));
        QTRY_VERIFY(opened(QStringLiteral("settingsPanel")));
        window_->settle();
        QCOMPARE(window_->text(QStringLiteral("settingsError")), message);
        QVERIFY(!inPanel(QStringLiteral("infoActionButton"))->isEnabled());

        // Fixed, the next scan offers again.
        window_->key(Qt::Key_Escape);
        QVERIFY(Fixture::writeFile(file_, "idle_months = 6\n"));
        scanToReady();
        QCOMPARE(model_->settingsError(), QString());
        QCOMPARE(model_->results().value(CleanupCategory::appCaches).size(), 3);
    }
};

QTEST_MAIN(WindowSettingsTest)
#include "tst_window_settings.moc"
