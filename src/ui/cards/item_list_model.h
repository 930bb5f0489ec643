#pragma once

#include "model/app_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The rows of one open card: the category's first items in their order (150, and 150 more each
// time the user asks for the smaller rest), of which the view sets a window (the rows on screen
// and near it); only those are rows of this model, so a card builds a screenful of rows however
// long it is. Each row knows its position among the listed items.
// Growth, a clean and a moving window insert and remove rows; only a reordering (the sort at
// the end of a scan) resets.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The model whose results the card lists (App.model in the window).
    Q_PROPERTY(AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    // All the category's items, how many of them the card lists, and how many it does not yet.
    // Whether the category's items can be moved to another drive.
    Q_PROPERTY(bool movable READ movable NOTIFY categoryChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(int listedCount READ listedCount NOTIFY totalCountChanged)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY totalCountChanged)
    // The window of listed positions that are rows of this model: [windowStart, windowEnd).
    Q_PROPERTY(int windowStart READ windowStart WRITE setWindowStart NOTIFY windowChanged)
    Q_PROPERTY(int windowEnd READ windowEnd WRITE setWindowEnd NOTIFY windowChanged)
    Q_PROPERTY(int selectedInCategory READ selectedInCategory NOTIFY selectedTotalsChanged)
    Q_PROPERTY(
        double selectedBytesInCategory READ selectedBytesInCategory NOTIFY selectedTotalsChanged)

public:
    // How many items a card lists at first, and how many more each showMore() adds.
    static constexpr int rowLimit = 150;

    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        PositionRole,
        NameRole,
        DetailRole,
        HasNoteRole,
        PathRole,
        RelativeDateRole,
        SizeTextRole,
        ReviewRole,
        CanRevealRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    // Lists nothing until it is given a model.
    explicit ItemListModel(QObject* parent = nullptr);
    ItemListModel(AppModel* model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QString category() const;
    void setCategory(const QString& raw);
    bool movable() const;
    int totalCount() const { return totalCount_; }
    int listedCount() const { return int(listed_.size()); }
    int hiddenCount() const { return std::max(0, totalCount_ - listLimit_); }
    int windowStart() const { return windowStart_; }
    void setWindowStart(int start);
    int windowEnd() const { return windowEnd_; }
    void setWindowEnd(int end);
    int selectedInCategory() const { return selectedInCategory_; }
    double selectedBytesInCategory() const { return double(selectedBytesInCategory_); }

    // By position among the listed items.
    Q_INVOKABLE void toggle(int position);
    Q_INVOKABLE void reveal(int position) const;
    // Lists the next rowLimit of the hidden items, so every selected item can be reviewed.
    Q_INVOKABLE void showMore();

signals:
    void appModelChanged();
    void categoryChanged();
    void totalCountChanged();
    void windowChanged();
    void selectedTotalsChanged();

private:
    struct Row {
        int position = 0;
        QByteArray id;
        ScanItem item;
        bool selected = false;
    };

    void attach(AppModel* model);
    void updateListed();
    Row makeRow(int position) const;
    void updateRows();
    void updateSelection();
    QList<ScanItem> currentItems() const;

    QPointer<AppModel> model_;
    std::optional<CleanupCategory> category_;
    QList<ScanItem> listed_; // the first listLimit_ items
    QList<QByteArray> listedIds_;
    QList<Row> rows_; // the window's rows, in position order
    int windowStart_ = 0;
    int windowEnd_ = rowLimit;
    int listLimit_ = rowLimit;
    int totalCount_ = 0;
    int selectedInCategory_ = 0;
    qint64 selectedBytesInCategory_ = 0;
};
