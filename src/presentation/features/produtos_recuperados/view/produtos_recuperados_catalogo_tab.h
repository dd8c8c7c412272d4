#pragma once

// The store's catalogue: every product of the tenant, active or not, as a
// grid of cards, and the entry to the product form ("Novo Produto Recuperado"
// with the register right, a tap on a card with the edit right). A failed read
// shows as an empty catalogue. Pictures are fetched once per creation of the
// tab. A change of the catalogue is told by produtosAlterados() (and by the
// config's callback, when one is given).
#include "domain/entities/recuperado_venda.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_produto_form_dialog.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace qv {

class CatalogoGridModel;
class CatalogoGridView;
class CatalogoPictureStore;
class ProdutosRecuperadosController;
struct CatalogoCard;

// The card of a product.
CatalogoCard catalogoCardRecuperado(const ProdutoRecuperado &produto);
// The cards of the products, in order.
QList<CatalogoCard> catalogoCardsRecuperados(const QList<ProdutoRecuperado> &produtos);

// A picture store owned by owner: the service's pictures with the session's
// credentials, then as a plain network picture, decoded for a side of lado
// (within 48 to 192 pixels at the owner's pixel ratio).
CatalogoPictureStore *recuperadosPictureStore(ProdutosRecuperadosController *controller, double lado,
                                              QWidget *owner);

class ProdutosRecuperadosCatalogoTab : public QWidget {
    Q_OBJECT
public:
    struct Config {
        std::function<void()> onProdutosAlterados;
        bool canCadastrar = false;
        bool canEditar = false;
        bool canEntradaEstoque = false;
        bool canImagem = false;
        // For tests: the picture picker the form uses.
        RecuperadoProdutoForm::Picker picker;
    };
    // The rights of the session's user.
    static Config sessionConfig();

    explicit ProdutosRecuperadosCatalogoTab(QWidget *parent = nullptr);
    explicit ProdutosRecuperadosCatalogoTab(Config config, QWidget *parent = nullptr);

    QCoro::Task<> reload();
    QCoro::Task<> abrirFormulario(std::optional<ProdutoRecuperado> edit = std::nullopt);
    QString previewProximoCodigo() const;

    bool loading() const { return m_loading; }
    const QList<ProdutoRecuperado> &produtos() const { return m_produtos; }
    QPushButton *novoButton() const { return m_novo; }
    CatalogoGridView *grid() const { return m_grid; }
    CatalogoGridModel *model() const { return m_model; }
    CatalogoPictureStore *pictures() const { return m_pictures; }

signals:
    void loaded();
    // A product was saved or its stock changed, after the catalogue read
    // again: the store's other tabs read their products again.
    void produtosAlterados();

private:
    void showState();

    Config m_config;
    ProdutosRecuperadosController *m_controller = nullptr;
    QList<ProdutoRecuperado> m_produtos;
    bool m_loading = true;
    bool m_saving = false;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_novo = nullptr;
    QLabel *m_empty = nullptr;
    CatalogoGridView *m_grid = nullptr;
    CatalogoGridModel *m_model = nullptr;
    CatalogoPictureStore *m_pictures = nullptr;
};

}  // namespace qv
