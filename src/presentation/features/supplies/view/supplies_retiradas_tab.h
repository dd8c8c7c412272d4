#pragma once

// The supplies screen's tab of the history of withdrawals: the stock exits of
// a period, newest first, with three summary counts, a text search, the
// category and recipient filters and the period controls (presets, a custom
// period, the protective-equipment delivery report). Each withdrawal opens
// its details, from which it is edited or deleted.
//
// Every load reads the movements, items and categories together; the newest
// load wins (an older answer arriving later is dropped). A load whose reads
// were not all answered keeps what the tab showed and says so, with "Tentar
// novamente". The rows are prepared once per answer (their search text
// lower-cased once); a search keystroke only re-filters them and resets the
// list's model, whose cards are painted by a delegate.
#include "presentation/features/supplies/state/supplies_retiradas_rules.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class ListSheetHandle;
class SuppliesCompactCardList;

// The filtered withdrawals as compact cards; the texts of a card are made
// when it is painted.
class SuppliesRetiradasModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Linhas = std::shared_ptr<const QList<RetiradaLinha>>;

    using QAbstractListModel::QAbstractListModel;

    void setLinhas(Linhas linhas, QList<int> filtradas);
    const Linhas &linhas() const { return m_linhas; }
    const QList<int> &filtradas() const { return m_filtradas; }
    const RetiradaLinha &linha(int row) const { return m_linhas->at(m_filtradas.at(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Linhas m_linhas = std::make_shared<const QList<RetiradaLinha>>();
    QList<int> m_filtradas;
};

class SuppliesRetiradasTab : public QWidget {
    Q_OBJECT
public:
    explicit SuppliesRetiradasTab(QWidget *parent = nullptr);
    ~SuppliesRetiradasTab() override;

    bool loading() const { return m_loading; }
    bool deleting() const { return m_deleting; }
    // The last load was not fully answered (what shows is older).
    bool loadFailed() const { return m_falhou; }
    bool compact() const { return m_compact; }
    const PeriodoRetiradas &periodo() const { return m_periodo; }
    // "dd/MM/yyyy até dd/MM/yyyy".
    QString periodoLabel() const { return m_periodo.rotulo(); }
    // The withdrawals after the category, recipient and search filters, in order.
    QList<QJsonObject> retiradasFiltradas() const;
    ResumoRetiradas resumo() const;
    QStringList destinatarios() const { return m_destinatarios; }

    // Reads and lists the period's withdrawals.
    QCoro::Task<> load();
    // A preset or the custom period: both bounds at midnight, then a load.
    QCoro::Task<> aplicarPeriodo(QDateTime inicio, QDateTime fim);
    QCoro::Task<> aplicarPreset(PresetPeriodoRetiradas preset);
    // The custom period dialog; "Aplicar" loads the picked period.
    QCoro::Task<> selecionarPeriodo();
    // The details of a listed withdrawal (a row of the filtered list).
    QCoro::Task<> showRetiradaDetalhes(RetiradaLinha linha);
    QCoro::Task<> editarRetirada(QJsonObject retirada);
    QCoro::Task<> excluirRetirada(QJsonObject retirada);
    // The compact layout's sheet with the filtered list of this moment.
    QCoro::Task<> abrirPainelLista();
    QCoro::Task<> imprimirRelatorioEpi();

    // The parts (tests).
    QLineEdit *busca() const { return m_busca; }
    QComboBox *categoria() const { return m_categoria; }
    QComboBox *destinatario() const { return m_destinatario; }
    SuppliesCompactCardList *lista() const { return m_lista; }
    SuppliesRetiradasModel *model() const { return m_model; }
    QLabel *rotuloPeriodo() const { return m_rotuloPeriodo; }
    QLabel *vazio() const { return m_vazio; }
    QWidget *falha() const { return m_falha; }
    QPushButton *tentarNovamente() const { return m_tentarNovamente; }
    QToolButton *atualizar() const { return m_atualizar; }
    QWidget *resumoCards() const { return m_resumo; }
    QWidget *botoesPeriodo() const { return m_botoesPeriodo; }
    QToolButton *menuPeriodo() const { return m_menuPeriodo; }
    QMenu *menu() const { return m_menu; }
    ListSheetHandle *alca() const { return m_alca; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montar();
    // The steps of montar(), one block of the screen each, in the order built.
    void montarBusca();
    void montarResumo();
    void montarFiltros();
    void montarLinhaPeriodo();
    void montarBotoesPeriodo();
    void montarMenuPeriodo();
    void montarFalha();
    void montarCorpo();
    void arranjar();
    void atualizarLayout();
    void refiltrar();
    void mostrarEstado();
    void preencherCategorias();
    void preencherDestinatarios();
    void pedirDetalhes(const SuppliesRetiradasModel *model, int row);
    QWidget *criarResumoCard(const QString &label, quint32 cor, int glyph, QLabel **valor);

    bool m_loading = true;
    bool m_deleting = false;
    bool m_falhou = false;
    bool m_compact = false;
    bool m_arranjado = false;
    quint64 m_geracao = 0;
    SuppliesRetiradasModel::Linhas m_linhas = std::make_shared<const QList<RetiradaLinha>>();
    QList<QJsonObject> m_categorias;
    QStringList m_destinatarios;
    PeriodoRetiradas m_periodo;
    FiltroRetiradas m_filtro;

    QVBoxLayout *m_root = nullptr;
    QWidget *m_painel = nullptr;
    QVBoxLayout *m_painelLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_rotuloBusca = nullptr;
    QLineEdit *m_busca = nullptr;
    QWidget *m_resumo = nullptr;
    QLabel *m_valorTotal = nullptr;
    QLabel *m_valorConsumo = nullptr;
    QLabel *m_valorEpi = nullptr;
    QWidget *m_filtros = nullptr;
    QBoxLayout *m_filtrosLayout = nullptr;
    QComboBox *m_categoria = nullptr;
    QComboBox *m_destinatario = nullptr;
    QWidget *m_linhaPeriodo = nullptr;
    QLabel *m_rotuloPeriodo = nullptr;
    QToolButton *m_atualizar = nullptr;
    QWidget *m_botoesPeriodo = nullptr;
    QToolButton *m_menuPeriodo = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_acaoDatas = nullptr;
    QWidget *m_falha = nullptr;
    QPushButton *m_tentarNovamente = nullptr;
    QStackedWidget *m_corpo = nullptr;
    QWidget *m_carregando = nullptr;
    QLabel *m_vazio = nullptr;
    SuppliesCompactCardList *m_lista = nullptr;
    SuppliesRetiradasModel *m_model = nullptr;
    ListSheetHandle *m_alca = nullptr;
};

}  // namespace qv
