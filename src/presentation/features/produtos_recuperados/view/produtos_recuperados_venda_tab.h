#pragma once

// The store's sale tab: the catalogue list at the left (searched 350 ms after
// the last key, on the program's clock) and the cart at the right, with its
// summary, the client, the lines and the two actions. The cart is kept as a
// draft of the unit the store opened under after every change and when the
// tab closes, and restored once after the first load. "FINALIZAR VENDA"
// checks the cart, asks, and sends one sale under one key across retries
// and restarts (the key is in the draft before the sale goes out); a cart
// changed after a sale left without an answer asks once more before it goes
// out as a new sale. A registered sale empties the cart and the draft and
// offers its receipt.
// Every step after a wait checks the tab is still open; both cart buttons are
// disabled while a sale is sent. The list, the add-item dialog and the cart
// show each product's picture from one store made with the tab, so each
// address is fetched once for the tab's life.
#include "presentation/features/produtos_recuperados/state/recuperados_carrinho_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace qv {

class CatalogoPictureStore;
class ProdutosRecuperadosController;
class VendaProdutosModel;

class ProdutosRecuperadosVendaTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 350;
    // Said before a changed cart goes out after a sale left without an answer.
    static inline const QString kVendaAnteriorNaoConfirmada = QStringLiteral(
        "A venda anterior não foi confirmada. Confira em Movimentações antes de vender de novo.");

    explicit ProdutosRecuperadosVendaTab(QWidget *parent = nullptr);
    ~ProdutosRecuperadosVendaTab() override;

    // The catalogue read again; a search load keeps the list on failure.
    QCoro::Task<> carregarProdutos(bool busca = false);
    // Opens the add-item dialog for the product at that row of the list.
    QCoro::Task<> abrirDialogAdicionar(int row);
    void removerLinha(const QString &id);
    QCoro::Task<> selecionarCliente();
    void limparCliente();
    QCoro::Task<> confirmarCancelarOperacao();
    QCoro::Task<> finalizarVenda();

    const RecuperadosCarrinho &carrinho() const { return m_carrinho; }
    const QList<ProdutoRecuperado> &produtos() const { return m_produtos; }
    bool isFinalizando() const { return m_finalizando; }
    bool isLoading() const { return m_loading; }

    // The controls (tests).
    QLineEdit *searchField() const { return m_search; }
    QListView *produtosView() const { return m_lista; }
    CatalogoPictureStore *pictures() const { return m_pictures; }
    QTableWidget *linhasTable() const { return m_linhas; }
    QPushButton *clienteButton() const { return m_clienteBotao; }
    QPushButton *limparClienteButton() const { return m_limparCliente; }
    QLabel *clienteObrigatorioLabel() const { return m_clienteObrigatorio; }
    QPushButton *cancelarButton() const { return m_cancelar; }
    QPushButton *finalizarButton() const { return m_finalizar; }
    QLabel *resumoClienteLabel() const { return m_resumoCliente; }
    QLabel *resumoTotalLabel() const { return m_resumoTotal; }
    QLabel *resumoPesoLabel() const { return m_resumoPeso; }

private:
    QWidget *buildCatalogo();
    QWidget *buildCarrinho();
    void agendarBusca();
    void renderProdutos();
    void renderCarrinho();
    void salvarRascunho();
    void restaurarRascunho();
    QCoro::Task<> oferecerCupom(QList<RecuperadoVendaLinha> linhas, std::optional<QString> cliente, qint64 numero);
    void mostrarMensagem(const QString &text, bool sucesso = false);

    ProdutosRecuperadosController *m_controller = nullptr;
    QString m_unidadeRascunho;  // the unit part of the draft's key
    QList<ProdutoRecuperado> m_produtos;
    RecuperadosCarrinho m_carrinho;
    bool m_loading = true;
    bool m_searching = false;
    std::optional<QString> m_loadError;
    bool m_finalizando = false;
    bool m_rascunhoRestaurado = false;
    quint64 m_searchTimer = 0;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_erro = nullptr;
    QLineEdit *m_search = nullptr;
    QProgressBar *m_searchBusy = nullptr;
    QListView *m_lista = nullptr;
    CatalogoPictureStore *m_pictures = nullptr;
    VendaProdutosModel *m_model = nullptr;
    QLabel *m_resumoCliente = nullptr;
    QLabel *m_resumoItens = nullptr;
    QLabel *m_resumoPeso = nullptr;
    QLabel *m_resumoTotal = nullptr;
    QPushButton *m_clienteBotao = nullptr;
    QPushButton *m_limparCliente = nullptr;
    QLabel *m_clienteObrigatorio = nullptr;
    QStackedWidget *m_linhasStack = nullptr;
    QTableWidget *m_linhas = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_finalizar = nullptr;
};

}  // namespace qv
