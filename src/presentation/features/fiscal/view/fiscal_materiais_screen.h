#pragma once

#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QListView;
class QStackedWidget;
class QToolButton;

namespace qv {

class FiscalMateriaisModel;

// The materials with their fiscal state, filtered by it ("Todos",
// "Pendentes", "Configurados") without a request; a row opens its settings.
class FiscalMateriaisScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalMateriaisScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> edit(QJsonObject row);
    void setFiltro(FiscalMateriaisFiltro filtro);

    FiscalMateriaisModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    const QList<QJsonObject> &naturezasAtivas() const { return m_naturezas; }
    bool isLoading() const { return m_loading; }

private:
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QToolButton *m_filtroButton = nullptr;
    FiscalMateriaisModel *m_model = nullptr;
    QList<QJsonObject> m_naturezas;
    bool m_loading = true;
    bool m_editing = false;
};

}  // namespace qv
