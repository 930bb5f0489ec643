#pragma once

#include "model/session.h"
#include "ui/shell/window_state.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class ThrottledUpdate;

// The categories the window lists (those that apply here) in the order the signals panel shows
// them (largest first, ties in declaration order). When a batch changes the order, rows move one by
// one with beginMoveRows, so each card keeps its delegate and takes its new place.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("App.categories is the one list of categories.")
    // The spring of the change that last reordered the rows; 0 when it was not animated.
    Q_PROPERTY(double moveResponse READ moveResponse NOTIFY moveSpringChanged)
    Q_PROPERTY(double moveDampingFraction READ moveDampingFraction NOTIFY moveSpringChanged)
    Q_PROPERTY(double largestBytes READ largestBytes NOTIFY largestBytesChanged)

public:
    enum Role {
        RawRole = Qt::UserRole + 1,
        TitleRole,
        BlurbRole,
        SymbolRole,
        BytesRole,
        ItemCountRole,
        CheckStateRole,
        ExpandedRole,
        CompletedRole,
        ShareRole,
        HasReviewRole,
    };
    Q_ENUM(Role)

    // The session's categories, open and moving as the window shows them.
    CategoryListModel(Session* model, const WindowState* window, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    double moveResponse() const { return moveResponse_; }
    double moveDampingFraction() const { return moveDampingFraction_; }
    double largestBytes() const { return double(largest_); }

    // The categories in row order, for tests.
    QList<CleanupCategory> order() const;
    // Whether the last reordering took this category past others: the fewest cards that, moved,
    // turn the old order into the new one (the rest keep their order among themselves).
    Q_INVOKABLE bool jumped(const QString& raw) const;

signals:
    void moveSpringChanged();
    // After a reordering, once every row has its new place.
    void reordered();
    void largestBytesChanged();

private:
    struct Row {
        CleanupCategory category;
        qint64 bytes = 0;
        int count = 0;
        int checkState = 0;
        bool expanded = false;
        bool completed = false;
        bool hasReview = false;
    };

    void updateShown();
    void updateResults();
    void updateChecks();
    void updateExpanded();
    void updateCompleted();
    void reorder();
    void changed(int row, const QList<int>& roles);

    Session* model_;
    const WindowState* window_;
    QList<Row> rows_;
    QSet<CleanupCategory> jumped_;
    qint64 largest_ = 1;
    double moveResponse_ = 0.0;
    double moveDampingFraction_ = 1.0;
    ThrottledUpdate* checkUpdate_ = nullptr;
};
