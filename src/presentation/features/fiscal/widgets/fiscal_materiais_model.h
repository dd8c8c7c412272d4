#pragma once

#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv {

// The materials' fiscal rows and the rows the current filter lets through.
// The texts of every row are worked out once when the rows arrive, so a
// change of filter only picks rows again: no request, no re-reading.
class FiscalMateriaisModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, ConfiguradoRole, RowIndexRole };

    explicit FiscalMateriaisModel(QObject *parent = nullptr);

    void setRows(QList<QJsonObject> rows);
    void setFiltro(FiscalMateriaisFiltro filtro);
    FiscalMateriaisFiltro filtro() const { return m_filtro; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row shown at `shownRow` (a copy of the service's object).
    QJsonObject rowAt(int shownRow) const;
    const QList<QJsonObject> &allRows() const { return m_rows; }

private:
    struct Shown {
        QString title;
        QString subtitle;
        bool configurado = false;
        bool pendente = false;
    };
    void pick();

    QList<QJsonObject> m_rows;
    QList<Shown> m_texts;
    QList<int> m_visible;
    FiscalMateriaisFiltro m_filtro = FiscalMateriaisFiltro::todos;
};

}  // namespace qv
