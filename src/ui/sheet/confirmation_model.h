#pragma once

#include "model/session.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// What the confirmation sheet lists: the selected items (nested ones left out) grouped by
// category in declaration order, one heading row per group followed by its item rows. Built
// when the sheet opens; the list view above it creates only the rows that are on screen.
class ConfirmationModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The model whose selection the sheet lists (App.model in the window).
    Q_PROPERTY(Session* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY contentChanged)
    Q_PROPERTY(double totalBytes READ totalBytes NOTIFY contentChanged)
    // Log files the clean may empty in place (named as logs), and whether that is all it holds.
    Q_PROPERTY(bool hasLogs READ hasLogs NOTIFY contentChanged)
    Q_PROPERTY(bool allLogs READ allLogs NOTIFY contentChanged)
    Q_PROPERTY(bool hasSimulators READ hasSimulators NOTIFY contentChanged)
    // What a container engine's prune removes goes for good, whatever the switches say.
    Q_PROPERTY(bool hasEnginePrunes READ hasEnginePrunes NOTIFY contentChanged)
    // Entries of a Trash are only ever deleted for good.
    Q_PROPERTY(bool hasTrashEntries READ hasTrashEntries NOTIFY contentChanged)
    Q_PROPERTY(bool allTrashEntries READ allTrashEntries NOTIFY contentChanged)
    // Items no Trash on their drive can take, told before a clean to the Trash; empty if none.
    Q_PROPERTY(QString withoutTrashText READ withoutTrashText NOTIFY contentChanged)

public:
    enum Role {
        HeadingRole = Qt::UserRole + 1,
        RawRole,
        TitleRole,
        SymbolRole,
        TextRole,
        SizeTextRole,
    };
    Q_ENUM(Role)

    explicit ConfirmationModel(QObject* parent = nullptr);
    ConfirmationModel(Session* model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Session* appModel() const { return model_; }
    void setAppModel(Session* model);
    bool active() const { return active_; }
    void setActive(bool on);
    int itemCount() const { return itemCount_; }
    double totalBytes() const { return double(total_); }
    bool hasLogs() const { return hasLogs_; }
    bool allLogs() const { return allLogs_; }
    bool hasSimulators() const { return hasSimulators_; }
    bool hasEnginePrunes() const { return hasEnginePrunes_; }
    bool hasTrashEntries() const { return hasTrashEntries_; }
    bool allTrashEntries() const { return allTrashEntries_; }
    QString withoutTrashText() const { return withoutTrashText_; }

    // The confirm button's title and the sheet's question for these switches: every action the
    // clean will take, with its count and size.
    Q_INVOKABLE QString confirmTitle(bool permanentDelete, bool emptyLogsInPlace) const;
    Q_INVOKABLE QString question(bool permanentDelete, bool emptyLogsInPlace) const;
    // Rebuilds the rows from the current selection.
    Q_INVOKABLE void refresh();

signals:
    void appModelChanged();
    void activeChanged();
    void contentChanged();

private:
    void followTotal();
    EffectCounts effects(bool permanentDelete, bool emptyLogsInPlace) const;
    struct Row {
        bool heading = false;
        CleanupCategory category = CleanupCategory::derivedData;
        QString text;
        qint64 size = 0;
    };

    QPointer<Session> model_;
    QList<Row> rows_;
    bool active_ = false;
    int itemCount_ = 0;
    qint64 total_ = 0;
    bool hasLogs_ = false;
    bool allLogs_ = false;
    bool hasSimulators_ = false;
    bool hasEnginePrunes_ = false;
    bool hasTrashEntries_ = false;
    bool allTrashEntries_ = false;
    QString withoutTrashText_;
};
