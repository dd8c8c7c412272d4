#pragma once

// The driver's notes as a list: a model over the stored notes and the
// delegate that draws each line (the text, its date below it, a bin at the
// end, a thin divider under it).
#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

namespace qv {

class ColetasNotasModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DataRole = Qt::UserRole + 1, IdRole };

    using QAbstractListModel::QAbstractListModel;

    void setNotas(QList<QJsonObject> notas);
    const QList<QJsonObject> &notas() const { return m_notas; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QJsonObject> m_notas;
};

class ColetasNotaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kBinSize = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the bin of a line sits, in the view's coordinates.
    static QRect binRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void removeRequested(const QString &id);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};

// The list itself: a click on a bin removes its note, and so does Delete on
// the current line.
class ColetasNotasView : public QListView {
    Q_OBJECT
public:
    explicit ColetasNotasView(QWidget *parent = nullptr);

    ColetasNotasModel *notasModel() const { return m_model; }
    // The bin of a row, in the viewport's coordinates (tests click it).
    QRect binRectOf(int row) const;

Q_SIGNALS:
    void removeRequested(const QString &id);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ColetasNotasModel *m_model = nullptr;
};

}  // namespace qv
