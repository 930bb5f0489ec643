// selectedItems and selectedBytes over 100,000 selected items at realistic depths; then the same
// items sharing LINKED_FILES files with two names each (a package store hard-linked into the
// projects' node_modules): the extra memory those take and the time of selection changes.
//
//   bench_selection [ITEMS] [LINKED_FILES]

#include "bench_support.h"
#include "model/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace {

QList<ScanItem> makeItems(int count) {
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
    return items;
}

// Every file has two names: one in a cache (a package store) and one in a log folder's item,
// 50 files an item; neither lies inside a project, so select-all holds both names.
void addLinks(QList<ScanItem>& items, int files) {
    QList<qsizetype> stores, modules;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].category == CleanupCategory::appCaches)
            stores.append(i);
        else if (items[i].category == CleanupCategory::logs)
            modules.append(i);
    }
    const auto table = std::make_shared<LinkTable>();
    for (int f = 0; f < files; ++f)
        table->append({quint64(f) + 1000, 8192, 2049, 2});
    auto spread = [&](const QList<qsizetype>& owners) {
        const int each = int((qint64(files) + owners.size() - 1) / owners.size());
        for (qsizetype o = 0; o < owners.size(); ++o) {
            std::vector<LinkRef> refs;
            for (int f = int(o) * each; f < std::min(files, int(o + 1) * each); ++f)
                refs.push_back({quint32(f), 1});
            ScanItem& item = items[owners[o]];
            item.links = HardLinks(table, std::move(refs));
            item.size += item.links.bytes();
        }
    };
    spread(stores);
    spread(modules);
}

qint64 heapInUse() {
    return qint64(mallinfo2().uordblks + mallinfo2().hblkhd);
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int linkedFiles = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QTemporaryDir home;
    const Core::ScanContext context(QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);

    const QList<ScanItem> items = makeItems(count);
    Session model(context, items);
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
    // The first query after the results change lays the items out again: what each scan batch
    // or finished clean costs the next selection query.
    QList<double> layoutTimes;
    {
        Session growing(context, items);
        growing.setSelection(all);
        bytes = growing.selectedBytes();
        for (int run = 0; run < 7; ++run) {
            // A scan batch: a few more items, all selected, as a scan's safe finds are.
            ScanBatch batch{ScanUnit::logs, {}, {}};
            for (int i = 0; i < 20; ++i)
                batch.items.append({"/home/dev/.cache/batch" + QByteArray::number(run * 100 + i),
                                    "b",
                                    1000,
                                    {},
                                    CleanupCategory::logs,
                                    Risk::safe});
            layoutTimes.append(timeMs([&] {
                growing.merge(batch);
                bytes = growing.selectedBytes();
            }));
        }
    }
    std::printf("%d selected items, %lld kept after nesting, %lld bytes\n", count,
                static_cast<long long>(kept), static_cast<long long>(bytes));
    std::printf("selectedItems median %.1f ms, selectedBytes median %.1f ms (target < 50 ms)\n",
                Bench::median(selectedTimes), Bench::median(bytesTimes));
    std::printf("a scan batch merged, then the selection's bytes (lays the items out again) median "
                "%.1f ms\n",
                Bench::median(layoutTimes));

    // The same model again, without and then with the linked files: what the links add.
    malloc_trim(0);
    const qint64 base = heapInUse();
    qint64 plain = 0;
    {
        Session without(context, makeItems(count));
        plain = heapInUse() - base;
    }
    malloc_trim(0);
    const qint64 before = heapInUse();
    std::unique_ptr<Session> linked;
    {
        QList<ScanItem> withLinks = makeItems(count);
        addLinks(withLinks, linkedFiles);
        linked = std::make_unique<Session>(context, withLinks);
    } // the items' own tables go: the model keeps its interned copy
    malloc_trim(0);
    const qint64 extra = heapInUse() - before - plain;
    std::printf("%d files with two names in %d items: extra memory %.1f MB (target < 64 MB)\n",
                linkedFiles, count, extra / 1e6);

    QSet<QByteArray> everything;
    for (const auto& list : linked->results())
        for (const ScanItem& item : list)
            everything.insert(item.id());
    const ScanItem one = linked->results().value(CleanupCategory::nodeModules).first();
    QList<double> allTimes, oneTimes, categoryTimes, plainTotals, linkedTotals;
    Session::SelectionTotals totals;
    linked->setSelection(everything);
    for (int run = 0; run < 7; ++run) {
        // The same query on the model without links and with them, side by side, so that a
        // busy machine slows both alike.
        plainTotals.append(timeMs([&] { totals = model.selectedTotals(); }));
        linkedTotals.append(timeMs([&] { totals = linked->selectedTotals(); }));
    }
    std::printf("selectedTotals, all selected, median: %.1f ms without links, %.1f ms with them\n",
                Bench::median(plainTotals), Bench::median(linkedTotals));
    for (int run = 0; run < 7; ++run) {
        linked->setSelection({});
        allTimes.append(timeMs([&] {
            linked->setSelection(everything);
            totals = linked->selectedTotals();
        }));
        oneTimes.append(timeMs([&] {
            linked->toggle(one);
            totals = linked->selectedTotals();
        }));
        categoryTimes.append(timeMs([&] {
            linked->toggleCategory(CleanupCategory::nodeModules);
            totals = linked->selectedTotals();
        }));
    }
    linked->setSelection(everything);
    totals = linked->selectedTotals();
    std::printf("all selected: %lld bytes in items, %lld reclaimable\n",
                static_cast<long long>(totals.bytes), static_cast<long long>(totals.reclaimable));
    std::printf("with links, median: select all %.1f ms, toggle one item %.1f ms, toggle a "
                "category %.1f ms (target < 50 ms)\n",
                Bench::median(allTimes), Bench::median(oneTimes), Bench::median(categoryTimes));
    return 0;
}
