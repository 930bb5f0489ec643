// Drives the window through every phase over a made-up home and saves one PNG per phase:
// idle, scanning, ready with a card open, the confirmation sheet, cleaning and finished, emptied
// from the Trash, and a scan stopped before it ended.
// Run under xvfb-run to see the shader path; the folder may be given as the first argument,
// and "large" as the second for a tour of a large home instead.
#include "window_harness.h"

#include "rules/rules.h"
#include "support/fixture.h"
#include "ui/dialogs/quick_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

using WindowHarness::UnitTable;
using WindowHarness::Window;

namespace {

constexpr qint64 MB = 1000000;
constexpr qint64 GB = 1000000000;

struct Entry {
    ScanUnit unit;
    CleanupCategory category;
    const char* path;
    qint64 size;
    qint64 daysAgo;
    Risk risk;
    const char* note;
};

const Entry entries[] = {
    {ScanUnit::derivedData, CleanupCategory::derivedData,
     "Library/Developer/Xcode/DerivedData/Orbit-fkqzjw", 4210 * MB, 2, Risk::safe, nullptr},
    {ScanUnit::derivedData, CleanupCategory::derivedData,
     "Library/Developer/Xcode/DerivedData/Lumen-acdhyt", 1180 * MB, 9, Risk::safe, nullptr},
    {ScanUnit::derivedData, CleanupCategory::derivedData,
     "Library/Developer/Xcode/DerivedData/ModuleCache.noindex", 812 * MB, 1, Risk::safe, nullptr},
    {ScanUnit::deviceSupport, CleanupCategory::deviceSupport,
     "Library/Developer/Xcode/iOS DeviceSupport/iPhone15,2 17.1 (21B80)", 5630 * MB, 220,
     Risk::safe, "Symbols for iOS 17.1 — re-copied when that device connects"},
    {ScanUnit::devCaches, CleanupCategory::devCaches, ".npm/_cacache", 2410 * MB, 5, Risk::safe,
     "npm cache"},
    {ScanUnit::devCaches, CleanupCategory::devCaches, ".cache/pip", 604 * MB, 31, Risk::safe,
     "pip cache"},
    {ScanUnit::devCaches, CleanupCategory::devCaches, ".gradle/caches", 1730 * MB, 12, Risk::safe,
     "Gradle cache"},
    {ScanUnit::projects, CleanupCategory::nodeModules, "Code/web-dashboard/node_modules", 912 * MB,
     240, Risk::safe, "Project untouched for 8 months"},
    {ScanUnit::projects, CleanupCategory::nodeModules, "Code/slides-2023/node_modules", 388 * MB,
     410, Risk::safe, "Project untouched for 13 months"},
    {ScanUnit::projects, CleanupCategory::oldProjects, "Code/hackathon-game", 1920 * MB, 560,
     Risk::review, "Not modified since 2023"},
    {ScanUnit::projects, CleanupCategory::oldProjects, "Code/thesis-sim", 740 * MB, 720,
     Risk::review, "Not modified since 2022"},
    {ScanUnit::installers, CleanupCategory::installers, "Downloads/Xcode_15.1.xip", 3050 * MB, 90,
     Risk::review, "Installer — already installed"},
    {ScanUnit::logs, CleanupCategory::logs, "Library/Logs/watchman/watchman.log", 212 * MB, 0,
     Risk::safe, "Still being written"},
    {ScanUnit::buildCaches, CleanupCategory::buildCaches, ".cache/go-build", 6800 * MB, 3,
     Risk::safe, "Rebuilt on the next build"},
    {ScanUnit::buildCaches, CleanupCategory::buildCaches, "Code/ray-tracer/target", 9400 * MB, 230,
     Risk::safe, "Project idle since Apr 30, 2026 — rebuilt by the next build"},
    {ScanUnit::buildCaches, CleanupCategory::buildCaches, "Code/ml-notebook/.venv", 1210 * MB, 260,
     Risk::review, "Recreate with your project's install command"},
    {ScanUnit::toolchains, CleanupCategory::toolchains,
     ".rustup/toolchains/nightly-2025-11-02-x86_64-unknown-linux-gnu", 1510 * MB, 44, Risk::review,
     "Not used by any project found — reinstall with rustup toolchain install nightly-2025-11-02 "
     "if needed"},
    {ScanUnit::toolchains, CleanupCategory::toolchains, ".pyenv/versions/3.9.18", 312 * MB, 400,
     Risk::review, "Not used by any project found — reinstall with pyenv install 3.9.18 if needed"},
    {ScanUnit::toolchains, CleanupCategory::toolchains, ".nvm/versions/node/v16.20.2", 96 * MB, 510,
     Risk::review, "Not used by any project found — reinstall with nvm install v16.20.2 if needed"},
    {ScanUnit::backups, CleanupCategory::backups,
     "Library/Application Support/MobileSync/Backup/00008110-001A", 11400 * MB, 300, Risk::review,
     "Backup of “Ada’s iPhone”"},
};

void save(QQuickWindow* window, const QString& folder, const char* name) {
    const QImage image = window->grabWindow();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (image.save(path))
        std::printf("saved %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
    else
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
}

// A large home (20,000 app caches, 3,000 idle node_modules folders, 400 dormant projects): the
// scan half done, then ready with the dormant projects open and scrolled, the app caches walked
// to their last row, the node_modules filtered and ordered by folder, the smallest window, the
// folders the scan could not read, Help and About.
int largeTour(const QString& folder, const Core::ScanContext& context) {
    UnitTable table;
    const Timestamp now = QDateTime::currentSecsSinceEpoch();
    const struct {
        ScanUnit unit;
        CleanupCategory category;
        int count;
        qint64 largest;
        qint64 daysAgo;
    } shares[] = {
        {ScanUnit::appCaches, CleanupCategory::appCaches, 20000, 40 * MB, 20},
        {ScanUnit::projects, CleanupCategory::nodeModules, 3000, 400 * MB, 200},
        {ScanUnit::projects, CleanupCategory::oldProjects, 400, 2000 * MB, 400},
        {ScanUnit::logs, CleanupCategory::logs, 3000, 40 * MB, 2},
        {ScanUnit::devCaches, CleanupCategory::devCaches, 2500, 200 * MB, 9},
        {ScanUnit::buildCaches, CleanupCategory::buildCaches, 1000, 500 * MB, 30},
    };
    for (const auto& share : shares) {
        const bool dormant = share.category == CleanupCategory::oldProjects;
        const bool modules = share.category == CleanupCategory::nodeModules;
        static const char* const groups[] = {
            "work", "clients/acme", "clients/zenith", "play", "archive/2023", "forks", "school"};
        for (int i = 0; i < share.count; ++i) {
            const QString name = dormant && i == 0
                                     ? QStringLiteral("outer")
                                     : rawValue(share.category) + u'-' + QString::number(i);
            // node_modules as a real home has them: one in each project, projects of the same
            // name in several folders.
            const QByteArray project = "app-" + QByteArray::number(i / 7);
            const FilePath path =
                modules
                    ? context.home() + "/code/" + groups[i % 7] + '/' + project + "/node_modules"
                    : context.home() + "/large/" + rawValue(share.category).toUtf8() + '/' +
                          name.toUtf8();
            ScanItem item{path,
                          modules ? QString::fromUtf8(project + "/node_modules") : name,
                          share.largest - i * (share.largest / share.count / 2),
                          now - share.daysAgo * 86400 - i * 600,
                          share.category,
                          dormant ? Risk::review : Risk::safe};
            if (modules)
                item.note = QStringLiteral("Project idle since Jun 2, 2026 \u2014 `npm install` "
                                           "restores it");
            table.items[share.unit].append(item);
        }
    }
    auto gate = std::make_shared<QSemaphore>(0);
    table.gates[ScanUnit::appCaches] = gate;
    Session model(context);
    model.setUnitRunner(table.runner());
    Window window(&model);
    if (!window.isReady())
        return 1;
    QQuickWindow* w = window.window();
    QQuickItem* list = window.find(QStringLiteral("cardList"));
    model.startScan();
    QTest::qWait(1500);
    save(w, folder, "L1-large-scanning.png");
    QSignalSpy scanned(&model, &Session::scanFinished);
    gate->release();
    scanned.wait(60000);
    QTest::qWait(900);
    window.state()->toggleExpanded(CleanupCategory::oldProjects);
    QSet<QByteArray> selection = model.selection();
    selection.insert(model.results().value(CleanupCategory::oldProjects).first().id());
    model.setSelection(selection);
    QTest::qWait(600);
    list->setProperty("contentY", window.find(QStringLiteral("card_oldProjects"))->y() + 2400);
    QTest::qWait(600);
    list->setProperty("contentY", window.find(QStringLiteral("card_oldProjects"))->y());
    QTest::qWait(900);
    save(w, folder, "L2-large-ready-projects.png");
    window.state()->toggleExpanded(CleanupCategory::oldProjects);
    window.state()->toggleExpanded(CleanupCategory::appCaches);
    QTest::qWait(600);
    // The keyboard to the last of the 20,000 rows: the filter stays pinned above them.
    QQuickItem* appCaches = window.find(QStringLiteral("card_appCaches"));
    list->setProperty("contentY", appCaches->y());
    QTest::qWait(600);
    if (QQuickItem* row = window.findVisible(QStringLiteral("itemRow_0"), appCaches)) {
        row->forceActiveFocus(Qt::TabFocusReason);
        window.key(Qt::Key_End);
    }
    QTest::qWait(900);
    save(w, folder, "L3-large-last-row.png");
    window.state()->toggleExpanded(CleanupCategory::appCaches);
    list->setProperty("contentY", 0);

    // The node_modules, many of one name: their folders tell them apart; filtered and ordered
    // by folder.
    window.state()->toggleExpanded(CleanupCategory::nodeModules);
    QTest::qWait(600);
    QQuickItem* modules = window.find(QStringLiteral("card_nodeModules"));
    list->setProperty("contentY", modules->y());
    QTest::qWait(600);
    save(w, folder, "L3b-large-node-modules.png");
    if (QQuickItem* field = window.findVisible(QStringLiteral("filterField"), modules)) {
        field->forceActiveFocus(Qt::TabFocusReason);
        for (const char c : QByteArray("clients/"))
            QTest::keyClick(w, c);
    }
    window.click(window.findVisible(QStringLiteral("sort_folder"), modules));
    QTest::qWait(900);
    save(w, folder, "L3c-large-filtered.png");

    // The smallest window the window allows, the card still open.
    const QSize size = w->size();
    w->resize(w->minimumSize());
    QTest::qWait(1200);
    save(w, folder, "L3d-large-smallest-window.png");
    w->resize(size);
    window.state()->toggleExpanded(CleanupCategory::nodeModules);
    list->setProperty("contentY", 0);

    // The folders the scan could not read, listed from the footer's line; Help and About.
    model.merge({ScanUnit::logs,
                 {},
                 {{{9, 1}, context.home() + "/.local/share/containers/storage/overlay"},
                  {{9, 2}, context.home() + "/code/work/app-3/.secrets"},
                  {{9, 3}, context.home() + "/snap/firefox/common/.cache"}}});
    QTest::qWait(600);
    window.click(window.find(QStringLiteral("unreadableLine")));
    QTest::qWait(900);
    save(w, folder, "L3e-unreadable-folders.png");
    window.key(Qt::Key_Escape);
    window.key(Qt::Key_F1);
    QTest::qWait(900);
    save(w, folder, "L3f-help.png");
    window.key(Qt::Key_Escape);
    if (QObject* about = window.object(QStringLiteral("aboutDialog")))
        QMetaObject::invokeMethod(about, "open");
    QTest::qWait(900);
    save(w, folder, "L3g-about.png");
    window.key(Qt::Key_Escape);
    QTest::qWait(400);

    // The 3,000 node_modules folders made real, chosen alone, cleaned to the Trash and put back:
    // the sheet, the clean and the undo under way, and both outcomes. Each step waits a moment so
    // the phases can be caught on the way.
    for (const ScanItem& item : model.results().value(CleanupCategory::nodeModules))
        Fixture::makeFile(item.url + "/index.js", 100);
    model.setSelection({});
    model.toggleCategory(CleanupCategory::nodeModules);
    model.setStepGate([] { QThread::usleep(1500); });
    window.state()->requestClean();
    QTest::qWait(900);
    save(w, folder, "L4-large-sheet.png");
    bool grabbed = false;
    QObject::connect(&model, &Session::cleanDoneChanged, &model, [&] {
        if (!grabbed && model.cleanDone() >= 1200) {
            grabbed = true;
            save(w, folder, "L5-large-cleaning.png");
        }
    });
    QSignalSpy cleaned(&model, &Session::planFinished);
    window.state()->setShowConfirmation(false);
    model.clean();
    cleaned.wait(60000);
    QTest::qWait(1500);
    save(w, folder, "L6-large-finished.png");
    bool restoring = false;
    QObject::connect(&model, &Session::cleanDoneChanged, &model, [&] {
        if (!restoring && model.phase() == Session::Phase::Restoring && model.cleanDone() >= 1200) {
            restoring = true;
            save(w, folder, "L7-large-restoring.png");
        }
    });
    QSignalSpy restored(&model, &Session::restoreFinished);
    gate->release(8); // the rescan the undo starts must not wait at the gate
    model.restore();
    restored.wait(60000);
    QTest::qWait(2500);
    save(w, folder, "L8-large-restored.png");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(HALCYRA_SCREENSHOT_DIR);
    QDir().mkpath(folder);

    QTemporaryDir home;
    const Core::ScanContext context(QFile::encodeName(home.path()));
    if (argc > 2 && qstrcmp(argv[2], "large") == 0)
        return largeTour(folder, context);

    // Real (small) files, so the clean and its Trash are real; the sizes shown are made up.
    UnitTable table;
    const Timestamp now = QDateTime::currentSecsSinceEpoch();
    for (const Entry& e : entries) {
        const FilePath path = context.home() + '/' + e.path;
        Fixture::makeFile(path, 4096);
        table.items[e.unit].append(
            ScanItem{path, QString::fromUtf8(lastComponent(path)), e.size,
                     now - e.daysAgo * 86400 - 3600, e.category, e.risk, ScanItem::Kind::path,
                     e.note ? std::optional<QString>(QString::fromUtf8(e.note)) : std::nullopt});
    }
    for (int i = 0; i < 24; ++i) {
        const FilePath path =
            context.home() + "/Library/Caches/com.vendor.app" + QByteArray::number(i);
        Fixture::makeFile(path, 4096);
        table.items[ScanUnit::appCaches].append(
            ScanItem{path, QString::fromUtf8(lastComponent(path)), (900 - 35 * i) * MB,
                     now - (i * 3 + 1) * 86400, CleanupCategory::appCaches, Risk::safe});
    }
    // A package store whose files are also linked from elsewhere: most of it is not freed by a
    // clean that leaves those other names. Not chosen by default; one step chooses it.
    const FilePath storePath = context.home() + "/Library/Caches/com.example.package-store";
    Fixture::makeFile(storePath, 4096);
    ScanItem store{storePath,
                   QStringLiteral("com.example.package-store"),
                   3400 * MB,
                   now - 2 * 86400,
                   CleanupCategory::appCaches,
                   Risk::review};
    store.links = HardLinks::fromRecords({{{7001, 2100 * MB, 1, 2}, 1}});
    table.items[ScanUnit::appCaches].append(store);
    // What an earlier clean left in the Trash: two entries with their info, one without.
    const struct {
        const char* name;
        const char* original;
        qint64 size;
        qint64 daysAgo;
    } inTrash[] = {{"node_modules.7", "Code/old-shop/node_modules", 1460 * MB, 12},
                   {"Xcode_14.3.xip", "Downloads/Xcode_14.3.xip", 7400 * MB, 40},
                   {"scratch", nullptr, 220 * MB, 75}};
    for (const auto& entry : inTrash) {
        const FilePath path = context.home() + "/.local/share/Trash/files/" + entry.name;
        Fixture::makeFile(path, 4096);
        const Timestamp deleted = now - entry.daysAgo * 86400;
        const QString date = QLocale().toString(QDateTime::fromSecsSinceEpoch(deleted).date(),
                                                QStringLiteral("MMM d, yyyy"));
        table.items[ScanUnit::trash].append(ScanItem{
            path,
            entry.original ? QString::fromUtf8(context.home() + '/' + entry.original)
                           : QString::fromUtf8(entry.name),
            entry.size, deleted, CleanupCategory::trash, Risk::review, ScanItem::Kind::path,
            entry.original
                ? QStringLiteral("In the Trash since ") + date +
                      QStringLiteral(" — deleting it here cannot be undone")
                : QStringLiteral("Its Trash information is missing or not valid — where it came "
                                 "from is unknown")});
    }
    auto gate = std::make_shared<QSemaphore>(0);
    table.gates[ScanUnit::backups] = gate;

    Session model(context);
    model.setUnitRunner(table.runner());
    QuickDialogs dialogs(context.home());
    model.setDialogs(&dialogs);
    Window window(&model, &dialogs);
    if (!window.isReady())
        return 1;
    QQuickWindow* w = window.window();

    QTest::qWait(1500);
    save(w, folder, "1-idle.png");

    model.startScan();
    QTest::qWait(1300);
    save(w, folder, "2-scanning.png");

    QSignalSpy scanned(&model, &Session::scanFinished);
    gate->release();
    scanned.wait(10000);
    QTest::qWait(900);
    window.state()->toggleExpanded(CleanupCategory::derivedData);
    QTest::qWait(900);
    save(w, folder, "3-ready.png");

    // The dormant projects, one of them chosen, with the move footer.
    window.state()->toggleExpanded(CleanupCategory::derivedData);
    window.state()->toggleExpanded(CleanupCategory::oldProjects);
    QSet<QByteArray> selection = model.selection();
    selection.insert(table.items[ScanUnit::projects].last().id());
    model.setSelection(selection);
    QTest::qWait(400);
    if (QQuickItem* list = window.find(QStringLiteral("cardList"))) {
        QQuickItem* projects = window.find(QStringLiteral("card_oldProjects"));
        list->setProperty("contentY", projects->y() - 260);
    }
    QTest::qWait(700);
    save(w, folder, "3b-projects.png");
    if (QQuickItem* list = window.find(QStringLiteral("cardList")))
        list->setProperty("contentY", 0);
    window.state()->toggleExpanded(CleanupCategory::oldProjects);

    // The build caches and old toolchains, both open.
    window.state()->toggleExpanded(CleanupCategory::buildCaches);
    window.state()->toggleExpanded(CleanupCategory::toolchains);
    QTest::qWait(400);
    if (QQuickItem* list = window.find(QStringLiteral("cardList"))) {
        QQuickItem* build = window.find(QStringLiteral("card_buildCaches"));
        list->setProperty("contentY", build->y() - 40);
    }
    QTest::qWait(900);
    save(w, folder, "3c-build-caches.png");
    if (QQuickItem* list = window.find(QStringLiteral("cardList"))) {
        QQuickItem* toolchains = window.find(QStringLiteral("card_toolchains"));
        list->setProperty("contentY", toolchains->y() - 40);
    }
    QTest::qWait(900);
    save(w, folder, "3d-old-toolchains.png");
    if (QQuickItem* list = window.find(QStringLiteral("cardList")))
        list->setProperty("contentY", 0);
    window.state()->toggleExpanded(CleanupCategory::buildCaches);
    window.state()->toggleExpanded(CleanupCategory::toolchains);

    // The Trash's own entries, open.
    window.state()->toggleExpanded(CleanupCategory::trash);
    QTest::qWait(900);
    if (QQuickItem* list = window.find(QStringLiteral("cardList"))) {
        QQuickItem* trash = window.find(QStringLiteral("card_trash"));
        list->setProperty("contentY", std::max(0.0, trash->y() - 40));
    }
    QTest::qWait(900);
    save(w, folder, "3f-trash-category.png");
    if (QQuickItem* list = window.find(QStringLiteral("cardList")))
        list->setProperty("contentY", 0);
    window.state()->toggleExpanded(CleanupCategory::trash);

    // The store chosen too: the deck promises only what the disk gains and names the rest.
    const QSet<QByteArray> before = model.selection();
    model.setSelection(before + QSet<QByteArray>{store.id()});
    QTest::qWait(1200);
    save(w, folder, "3e-shared-with-kept-files.png");
    model.setSelection(before);
    QTest::qWait(300);

    window.state()->requestClean();
    QTest::qWait(900);
    save(w, folder, "4-sheet.png");

    bool grabbed = false;
    QObject::connect(&model, &Session::cleanDoneChanged, &model, [&] {
        if (!grabbed && model.cleanDone() >= 12) {
            grabbed = true;
            save(w, folder, "5-cleaning.png");
        }
    });
    QSignalSpy cleaned(&model, &Session::planFinished);
    window.state()->setShowConfirmation(false);
    model.clean();
    cleaned.wait(30000);
    QTest::qWait(1500);
    save(w, folder, "6-finished.png");

    // What that clean put in the Trash, emptied from it: the space is given back for good.
    QSignalSpy emptied(&model, &Session::trashEmptied);
    model.emptyTrashed();
    emptied.wait(30000);
    QTest::qWait(1500);
    save(w, folder, "6b-emptied-from-trash.png");

    // Once the springs have settled, the cards stand in list order without overlapping. (The
    // threaded render loop advances animations by frames, so on a slow renderer this takes
    // longer than the springs' durations.)
    // A card far below the view is not made at all, and so never drawn over another.
    QList<QQuickItem*> cards;
    for (CleanupCategory c : allCategories()) {
        if (QQuickItem* card = window.find(QStringLiteral("card_") + rawValue(c)))
            cards.append(card);
    }
    const auto inOrder = [&cards] {
        QList<QQuickItem*> sorted = cards;
        std::sort(sorted.begin(), sorted.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        // Where the cards are drawn, slide offsets included.
        const auto top = [](QQuickItem* card) {
            return card->mapToItem(card->parentItem(), QPointF(0, 0)).y();
        };
        for (qsizetype i = 1; i < sorted.size(); ++i) {
            if (top(sorted[i]) < top(sorted[i - 1]) + sorted[i - 1]->height() - 0.5)
                return false;
        }
        return true;
    };
    const bool ordered = QTest::qWaitFor(inOrder, 20000);
    std::printf("cards settled in order: %s\n", ordered ? "yes" : "no");
    if (!ordered) {
        for (QQuickItem* card : cards)
            std::printf("  %-28s index %2d  y %7.1f  drawn at %7.1f  height %6.1f\n",
                        qPrintable(card->objectName()), card->property("index").toInt(), card->y(),
                        card->mapToItem(card->parentItem(), QPointF(0, 0)).y(), card->height());
    }

    // The move flow's two dialogs, for the project that is still there.
    const QList<ScanItem> projects = table.items[ScanUnit::projects];
    model.setSelection({projects.at(projects.size() - 2).id()});
    model.moveToDrive(CleanupCategory::oldProjects);
    QTest::qWait(800);
    save(w, folder, "7-folder-chooser.png");
    QObject* chooser = window.object(QStringLiteral("folderDialog"));
    Fixture::makeDir(context.home() + "/Archive");
    chooser->setProperty("selectedFolder",
                         QUrl::fromLocalFile(QFile::decodeName(context.home() + "/Archive")));
    QMetaObject::invokeMethod(chooser, "accept");
    QTest::qWait(800);
    save(w, folder, "8-same-disk-alert.png");
    QMetaObject::invokeMethod(window.object(QStringLiteral("sameDiskAlert")), "answer",
                              Q_ARG(QVariant, 0));
    QTest::qWait(300);
    QMetaObject::invokeMethod(chooser, "reject");
    QTest::qWait(300);

    // The keyboard's ring on a card, then on a button; the commands menu under the pointer.
    if (QQuickItem* header = window.find(QStringLiteral("cardHeader_oldProjects")))
        header->forceActiveFocus(Qt::TabFocusReason);
    QTest::qWait(400);
    save(w, folder, "9-focus-ring.png");
    if (QQuickItem* button = window.find(QStringLiteral("exportButton")))
        button->forceActiveFocus(Qt::TabFocusReason);
    QTest::qWait(400);
    save(w, folder, "9b-focus-ring-button.png");
    if (window.click(window.find(QStringLiteral("menuButton")))) {
        QTest::qWait(400);
        if (QQuickItem* scan = window.find(QStringLiteral("scanMenuItem")))
            QTest::mouseMove(w, scan->mapToScene(QPointF(20, scan->height() / 2)).toPoint());
        QTest::qWait(400);
        save(w, folder, "10-menu.png");
        window.key(Qt::Key_Escape);
    }

    // A scan stopped while the application caches were still being looked through: their card
    // is not scanned, and the deck says the results are incomplete.
    auto appCachesGate = std::make_shared<QSemaphore>(0);
    table.gates[ScanUnit::appCaches] = appCachesGate;
    model.setUnitRunner(table.runner());
    model.startScan();
    const bool held =
        QTest::qWaitFor([&] { return model.completedCount() >= model.categoryCount() - 1; }, 10000);
    std::printf("scan held at its last units: %s\n", held ? "yes" : "no");
    model.cancelScan();
    appCachesGate->release();
    gate->release(); // the device backups are held by the first gate again
    QTest::qWait(1500);
    save(w, folder, "11-stopped-scan.png");
    if (QQuickItem* list = window.find(QStringLiteral("cardList"))) {
        QQuickItem* caches = window.find(QStringLiteral("card_appCaches"));
        list->setProperty("contentY", caches->y() - 300);
    }
    QTest::qWait(900);
    save(w, folder, "11b-stopped-scan-not-scanned.png");

    model.setDialogs(nullptr);
    return ordered ? 0 : 2;
}
