#pragma once

// The issued documents as cards painted by a delegate: "NF 12 · Série 1" with
// the order and the access key below, and at the right the status in its
// colour with the small "mock" tag. Every card has the same height, so a list
// of thousands lays out at once. A click or Enter on a card asks to open it.
#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>

namespace qv {

class FiscalDocumentosModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, StatusRole, ToneRole, MockRole, IdRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<FiscalDocumentoRow> rows);
    const QList<FiscalDocumentoRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<FiscalDocumentoRow> m_rows;
};

// The colour of a status tone: green, orange, the theme's error colour, or
// its secondary text colour.
QColor fiscalStatusColor(FiscalStatusTone tone);

class FiscalDocumentoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 84;
    static constexpr int kGap = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list: no frame, no selection, scrolled by the pixel, uniform rows.
class FiscalDocumentoListView : public QListView {
    Q_OBJECT
public:
    explicit FiscalDocumentoListView(QWidget *parent = nullptr);

Q_SIGNALS:
    void openRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace qv
