#pragma once

// The finished allocations list: the search and the two date bounds over the
// cards of the finished allocations, with "Excluir registro" on each card that
// has an allocation id. It is the body of the screen's "Finalizadas" tab and
// of the compact "Caçambas finalizadas" panel; both read and write the one
// filter the screen holds (CacambasFinalizadasFiltro), so a search typed in
// one shows in the other and survives reloads. Every history row that counts
// as finished has its card (a model and a delegate: only the cards on the
// screen are drawn), so a keystroke re-filters and repaints at once.
#include "presentation/features/sales/cacambas/state/cacambas_finalizadas_rules.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_card_list.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedLayout;
class QToolButton;

namespace qv {

class CacambasController;

// The search text and the two bounds of the finished list, owned by the
// screen. Every change emits changed() once.
class CacambasFinalizadasFiltro : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const cacambas::FiltroFinalizadas &valor() const { return m_valor; }
    void setBusca(const QString &busca);
    void setDe(std::optional<QDate> de);
    void setAte(std::optional<QDate> ate);

Q_SIGNALS:
    void changed();

private:
    cacambas::FiltroFinalizadas m_valor;
};

struct LinhaCacambaFinalizada {
    QJsonObject row;
    cacambas::CartaoFinalizadaTextos cartao;
};

// The rows that pass the filter, in the history's order.
class CacambasFinalizadasModel : public ModeloCartoesCacambasDe<LinhaCacambaFinalizada> {
    Q_OBJECT
public:
    using Linha = LinhaCacambaFinalizada;
    using ModeloCartoesCacambasDe::ModeloCartoesCacambasDe;

    void setLinhas(QList<Linha> linhas);

protected:
    QString textoDaLinha(int at) const override;
};

// Draws a finished card: the allocation id badge, the green check, the title
// and client, the "finalizada" chip, the address, the dates, the note in
// italics and, for a row with an allocation id, "Excluir registro" at the
// right. The last card keeps a free margin of kMargemFinal under it.
class CacambaFinalizadaCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMargemFinal = 88;
    static constexpr int kAlturaBotao = 34;

    explicit CacambaFinalizadaCard(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where "Excluir registro" sits inside the item's rectangle; none for a
    // row without an allocation id.
    static std::optional<QRect> botaoExcluirRect(const QRect &item, const cacambas::CartaoFinalizadaTextos &cartao);

Q_SIGNALS:
    void excluirPedido(int row);
};

// A date bound: its label over a field showing "Qualquer" or the day as
// dd/MM/yyyy; a calendar icon while unset, a "Limpar data" button once set. A
// tap opens the pt-BR calendar titled with the label (2020-01-01 to
// 2100-01-01, at the value or today); a cancelled calendar changes nothing.
class CacambasCampoDataFiltro : public QWidget {
    Q_OBJECT
public:
    CacambasCampoDataFiltro(QString rotulo, std::function<void(std::optional<QDate>)> aoMudar,
                            QWidget *parent = nullptr);

    std::optional<QDate> valor() const { return m_valor; }
    // Shows a value without reporting it.
    void mostrar(std::optional<QDate> valor);
    QString textoMostrado() const;

    QToolButton *campo() const { return m_campo; }
    QToolButton *limpar() const { return m_limpar; }

private:
    QCoro::Task<> escolher();

    QString m_rotulo;
    std::function<void(std::optional<QDate>)> m_aoMudar;
    std::optional<QDate> m_valor;
    QToolButton *m_campo = nullptr;
    QToolButton *m_limpar = nullptr;
    bool m_escolhendo = false;
};

class CacambasFinalizadasLista : public QWidget {
    Q_OBJECT
public:
    CacambasFinalizadasLista(CacambasController &controller, CacambasFinalizadasFiltro &filtro,
                             QWidget *parent = nullptr);

    // The deletion of a shown row (its "Excluir registro").
    void excluir(int row);

    // The parts (tests).
    QLineEdit *busca() const { return m_busca; }
    QAction *limparBusca() const { return m_limparBusca; }
    CacambasCampoDataFiltro *campoDe() const { return m_de; }
    CacambasCampoDataFiltro *campoAte() const { return m_ate; }
    QLabel *contagem() const { return m_contagem; }
    QListView *view() const { return m_view; }
    CacambasFinalizadasModel *model() const { return m_model; }
    // The whole-tab empty state (no finished row at all) and the list's (no
    // row passes).
    QWidget *semFinalizadas() const { return m_semFinalizadas; }
    QWidget *semResultado() const { return m_semResultado; }
    bool camposLadoALado() const;
    // "Excluir registro" of a card in the viewport's coordinates, once the
    // card was scrolled into view; none for a card without it.
    std::optional<QRect> botaoExcluirNaTela(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void recarregar();
    void aplicarFiltro();
    void ajustarCampos();

    CacambasController &m_controller;
    CacambasFinalizadasFiltro &m_filtro;
    QList<QJsonObject> m_historicoIndexado;
    QList<cacambas::FinalizadaIndexada> m_finalizadas;

    QStackedLayout *m_paginas = nullptr;
    QWidget *m_semFinalizadas = nullptr;
    QWidget *m_conteudo = nullptr;
    QLineEdit *m_busca = nullptr;
    QAction *m_limparBusca = nullptr;
    QBoxLayout *m_datas = nullptr;
    CacambasCampoDataFiltro *m_de = nullptr;
    CacambasCampoDataFiltro *m_ate = nullptr;
    QLabel *m_contagem = nullptr;
    PaginasCartoesCacambas m_lista;
    QWidget *m_semResultado = nullptr;
    CacambasFinalizadasModel *m_model = nullptr;
    CacambaFinalizadaCard *m_delegate = nullptr;
    QListView *m_view = nullptr;
};

// Deletes a finished allocation's record after "Excluir registro finalizado"
// is confirmed, then reports the outcome and, when it was deleted, reloads
// the screen's lists.
QCoro::Task<> excluirRegistroFinalizacao(QWidget *context, CacambasController &controller, QJsonObject row);

}  // namespace qv
