#pragma once

#include "model/session.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ThrottledUpdate;

// The rows of one open card: every item of the category whose path holds the filter text, in
// the chosen order (largest first unless asked otherwise), of which the view sets a window (the
// rows on screen and near it); only those are rows of this model, so a card builds a screenful
// of rows however many thousands it lists. Each row knows its position among the listed items.
// Growth, a clean and a moving window insert and remove rows; a new order or filter resets.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The model whose results the card lists (App.model in the window).
    Q_PROPERTY(Session* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    // Whether the category's items can be moved to another drive.
    Q_PROPERTY(bool movable READ movable NOTIFY categoryChanged)
    // All the category's items, and how many of them pass the filter (the listed ones).
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(int listedCount READ listedCount NOTIFY totalCountChanged)
    // Part of a path, any letter case ("~/" stands for the home folder); empty lists all.
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    // "size" (largest first), "age" (oldest first), "name" or "folder" (by path, so the items
    // of one parent folder stand together).
    Q_PROPERTY(QString sortKey READ sortKey WRITE setSortKey NOTIFY sortKeyChanged)
    // The window of listed positions that are rows of this model: [windowStart, windowEnd).
    Q_PROPERTY(int windowStart READ windowStart WRITE setWindowStart NOTIFY windowChanged)
    Q_PROPERTY(int windowEnd READ windowEnd WRITE setWindowEnd NOTIFY windowChanged)
    Q_PROPERTY(int selectedInCategory READ selectedInCategory NOTIFY selectedTotalsChanged)
    Q_PROPERTY(
        double selectedBytesInCategory READ selectedBytesInCategory NOTIFY selectedTotalsChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        PositionRole,
        NameRole,
        DetailRole,
        HasNoteRole,
        PathRole,
        FolderRole,
        RelativeDateRole,
        SizeTextRole,
        ReviewRole,
        CanRevealRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    // Lists nothing until it is given a model.
    explicit ItemListModel(QObject* parent = nullptr);
    ItemListModel(Session* model, QObject* parent = nullptr);
    ~ItemListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Session* appModel() const { return model_; }
    void setAppModel(Session* model);
    QString category() const;
    void setCategory(const QString& raw);
    bool movable() const;
    int totalCount() const { return int(items_.size()); }
    int listedCount() const { return int(order_.size()); }
    QString filterText() const { return filter_; }
    void setFilterText(const QString& text);
    QString sortKey() const { return sortKey_; }
    void setSortKey(const QString& key);
    int windowStart() const { return windowStart_; }
    void setWindowStart(int start);
    int windowEnd() const { return windowEnd_; }
    void setWindowEnd(int end);
    int selectedInCategory() const { return selectedInCategory_; }
    double selectedBytesInCategory() const { return double(selectedBytesInCategory_); }

    // By position among the listed items.
    Q_INVOKABLE void toggle(int position);
    Q_INVOKABLE void reveal(int position) const;
    Q_INVOKABLE QString pathAt(int position) const;
    // The same with "~" for the home folder.
    Q_INVOKABLE QString homePathAt(int position) const;
    // Whether "Never offer this" can take the item: a path, while nothing runs.
    Q_INVOKABLE bool canNeverOffer(int position) const;
    // Adds the item's path to the ignore list of the settings file; the row goes with it.
    // Empty when done, else why not, in one line.
    Q_INVOKABLE QString neverOffer(int position);
    // The item at that position (for tests and the benchmark).
    const ScanItem* itemAt(int position) const;

signals:
    void appModelChanged();
    void categoryChanged();
    void totalCountChanged();
    void filterTextChanged();
    void sortKeyChanged();
    void windowChanged();
    void selectedTotalsChanged();

private:
    struct Row {
        int position = 0;
        QByteArray id;
        ScanItem item;
        bool selected = false;
    };

    void attach(Session* model);
    void updateListed();
    void relist(bool reset);
    QByteArray idAt(int position) const;
    Row makeRow(int position) const;
    void updateRows();
    void updateSelection();
    QString homeText(const FilePath& path) const;

    QPointer<Session> model_;
    ThrottledUpdate* listUpdate_ = nullptr;
    std::optional<CleanupCategory> category_;
    QList<ScanItem> items_; // the category's items, shared with the model's results
    QList<int> order_;      // indexes into items_ of the listed items, in their order
    QString filter_;
    QString sortKey_ = QStringLiteral("size");
    QList<Row> rows_; // the window's rows, in position order
    int windowStart_ = 0;
    int windowEnd_ = 150;
    int selectedInCategory_ = 0;
    qint64 selectedBytesInCategory_ = 0;
};
