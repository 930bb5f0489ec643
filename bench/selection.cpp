// selectedItems and selectedBytes over 100,000 selected items at realistic depths.
//
//   bench_selection [ITEMS]

#include "bench_support.h"
#include "model/app_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);

    // Projects with nested dependency folders, caches and logs: depths 4 to 12 below /home.
    QList<ScanItem> items;
    items.reserve(count);
    for (int i = 0; items.size() < count; ++i) {
        const QByteArray project =
            "/home/dev/code/team" + QByteArray::number(i % 40) + "/proj" + QByteArray::number(i);
        items.append({project, "p", 5'000'000, {}, CleanupCategory::oldProjects, Risk::review});
        items.append({project + "/node_modules",
                      "n",
                      2'000'000,
                      {},
                      CleanupCategory::nodeModules,
                      Risk::safe});
        items.append({project + "/packages/web/app/node_modules",
                      "n",
                      1'000'000,
                      {},
                      CleanupCategory::nodeModules,
                      Risk::safe});
        items.append({"/home/dev/Library/Caches/com.vendor.app" + QByteArray::number(i),
                      "c",
                      3'000'000,
                      {},
                      CleanupCategory::appCaches,
                      Risk::safe});
        items.append({"/home/dev/Library/Logs/tool/run/" + QByteArray::number(i) + ".log",
                      "l",
                      60'000'000,
                      {},
                      CleanupCategory::logs,
                      Risk::safe});
    }
    items.resize(count);
    AppModel model(items);
    QSet<QByteArray> all;
    for (const ScanItem& item : items)
        all.insert(item.id());
    model.setSelection(all);

    QList<double> selectedTimes, bytesTimes;
    qsizetype kept = 0;
    qint64 bytes = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        kept = model.selectedItems().size();
        selectedTimes.append(t.nsecsElapsed() / 1e6);
        t.restart();
        bytes = model.selectedBytes();
        bytesTimes.append(t.nsecsElapsed() / 1e6);
    }
    std::printf("%d selected items, %lld kept after nesting, %lld bytes\n", count,
                static_cast<long long>(kept), static_cast<long long>(bytes));
    std::printf("selectedItems median %.1f ms, selectedBytes median %.1f ms (target < 50 ms)\n",
                Bench::median(selectedTimes), Bench::median(bytesTimes));
    return 0;
}
