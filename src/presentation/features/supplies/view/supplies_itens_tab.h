#pragma once

// "Itens em estoque": the stock-tracked supply items that have a balance,
// counted from the stock movements, as compact cards; a card's details show
// the item's figures and lead to the withdrawal dialog. Loads when made (the
// screen makes it anew each time it comes into view) and after an accepted
// withdrawal. A read that was not answered is not an empty list: the tab
// keeps what it showed with "Não foi possível carregar. Tente novamente."
// and "Tentar novamente".
#include "presentation/features/supplies/state/supplies_itens_rules.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qv {

class SuppliesCompactCardList;
class SuppliesController;
class SuppliesItensModel;

class SuppliesItensTab : public QWidget {
    Q_OBJECT
public:
    explicit SuppliesItensTab(QWidget *parent = nullptr);
    ~SuppliesItensTab() override;

    // Reads the categories, items, movements and employees; a newer load
    // supersedes one still running.
    QCoro::Task<> load();
    // The item detail of a listed row, then the withdrawal when asked.
    QCoro::Task<> mostrarDetalhes(int row);

    bool isLoading() const { return m_loading; }
    bool leituraFalhou() const { return m_falhou; }
    const QHash<qint64, ItemStockResumo> &resumo() const { return m_resumo; }
    // The listed item of a row.
    QJsonObject itemAt(int row) const;

    // The parts (tests).
    SuppliesCompactCardList *list() const { return m_list; }
    QAbstractItemModel *model() const;
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *failureBanner() const { return m_falha; }
    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    // A load ended (applied or failed).
    void loaded();

private:
    void mostrar();

    QPointer<SuppliesController> m_controller;
    QList<QJsonObject> m_categorias;
    QList<QJsonObject> m_itens;
    QList<QJsonObject> m_funcionarios;
    QHash<qint64, ItemStockResumo> m_resumo;
    bool m_loading = true;
    bool m_falhou = false;
    // A load was answered once: what the tab shows is the service's.
    bool m_respondida = false;
    quint64 m_geracao = 0;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_busy = nullptr;
    QWidget *m_falha = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_empty = nullptr;
    SuppliesCompactCardList *m_list = nullptr;
    SuppliesItensModel *m_model = nullptr;
};

}  // namespace qv
