#pragma once

// The recovered product form: a new product or an edited one, recyclable (tied
// to its origin material) or for resale (its own stock and purchase price,
// sold by units or by kg or litres), with its picture, and for a stored resale
// product the stock entry. The form sends from inside its dialog: a refused
// check shows its text and keeps everything typed; the buttons are disabled
// while a call runs; a failed save keeps the dialog. A picture is sent only
// under the id the save answered, so a declined or failed save sends none.
#include "domain/entities/recuperado_venda.h"
#include "presentation/features/produtos_recuperados/state/recuperado_produto_form_rules.h"
#include "presentation/features/produtos_recuperados/widgets/origem_material_search_field.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_imagem_picker.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv {

class ProdutosRecuperadosController;

class RecuperadoProdutoForm : public QWidget {
    Q_OBJECT
public:
    using Picker = std::function<QCoro::Task<std::optional<RecuperadoImagemSelecao>>(QWidget *, QString)>;

    struct Config {
        std::optional<ProdutoRecuperado> edit;
        QString codigoPreview;  // shown for a new product
        bool canImagem = false;
        bool canEntradaEstoque = false;
        ProdutosRecuperadosController *controller = nullptr;
        // The picture picker; the origin sheet over the controller's searches
        // when empty.
        Picker picker;
    };

    explicit RecuperadoProdutoForm(Config config, QWidget *parent = nullptr);

    // Checks, sends the product and then its picture; closes the dialog with
    // true once the product was saved.
    QCoro::Task<> save();
    // The stock entry of a stored resale product; closes the dialog with the
    // text to show once registered.
    QCoro::Task<> entradaEstoque();
    QCoro::Task<> escolherImagem();

    RecuperadoProdutoFormValues values() const;
    bool saving() const { return m_saving; }
    bool hasEntradaEstoque() const;

    // Sets or (id none) clears the origin material through the search field.
    void setMaterialOrigem(std::optional<qint64> id, const QString &nome);

    QLineEdit *nomeField() const { return m_nome; }
    QPlainTextEdit *descricaoField() const { return m_descricao; }
    QCheckBox *revendaSwitch() const { return m_revenda; }
    OrigemMaterialSearchField *materialField() const { return m_material; }
    QLineEdit *precoCompraField() const { return m_precoCompra; }
    QLineEdit *precoVendaField() const { return m_precoVenda; }
    QLineEdit *estoqueInicialField() const { return m_estoqueInicial; }
    QLineEdit *pesoPadraoField() const { return m_pesoPadrao; }
    QPushButton *unidadesChoice() const { return m_unidades; }
    QPushButton *continuaChoice() const { return m_continua; }
    QComboBox *medidaContinuaList() const { return m_medidaContinua; }
    QComboBox *unidadeList() const { return m_unidade; }
    QCheckBox *exigirClienteSwitch() const { return m_exigirCliente; }
    QCheckBox *ativoSwitch() const { return m_ativo; }
    QLabel *codigoLabel() const { return m_codigo; }
    QLabel *precoVendaLabel() const { return m_precoVendaLabel; }
    QLabel *previewLabel() const { return m_preview; }
    QPushButton *imagemButton() const { return m_imagem; }
    const std::optional<RecuperadoImagemSelecao> &imagemEscolhida() const { return m_escolhida; }
    const RecuperadoEntradaEstoqueChave &chaveEntrada() const { return m_chave; }

    // For the stock entry dialog: sends it under the form's one key.
    QCoro::Task<std::optional<QString>> registrarEntrada(QString quantidade, QString preco, QWidget *feedback);

signals:
    void savingChanged(bool saving);

private:
    void rebuild();
    void setSaving(bool saving);
    void showPreview();
    QCoro::Task<> loadPreview(QString url);

    Config m_config;
    QLabel *m_codigo = nullptr;
    QLineEdit *m_nome = nullptr;
    QPlainTextEdit *m_descricao = nullptr;
    QCheckBox *m_revenda = nullptr;
    OrigemMaterialSearchField *m_material = nullptr;
    QLabel *m_precoCompraLabel = nullptr;
    QLineEdit *m_precoCompra = nullptr;
    QLabel *m_precoVendaLabel = nullptr;
    QLineEdit *m_precoVenda = nullptr;
    QLabel *m_estoqueLabel = nullptr;
    QLineEdit *m_estoqueInicial = nullptr;
    QLabel *m_pesoLabel = nullptr;
    QLineEdit *m_pesoPadrao = nullptr;
    QWidget *m_medidaBox = nullptr;
    QPushButton *m_unidades = nullptr;
    QPushButton *m_continua = nullptr;
    QLabel *m_medidaContinuaLabel = nullptr;
    QComboBox *m_medidaContinua = nullptr;
    QLabel *m_unidadeLabel = nullptr;
    QComboBox *m_unidade = nullptr;
    QCheckBox *m_exigirCliente = nullptr;
    QCheckBox *m_ativo = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_imagem = nullptr;

    QString m_unidadeCodigo = QStringLiteral("UN");
    bool m_porUnidade = true;
    std::optional<qint64> m_materialId;
    QString m_materialNome;
    std::optional<RecuperadoImagemSelecao> m_escolhida;
    QString m_imagemUrl;
    bool m_saving = false;
    RecuperadoEntradaEstoqueChave m_chave;
    quint64 m_previewGeneration = 0;
};

// Opens the form in its dialog. True when the product was saved; the stock
// entry's text ("Entrada registrada. Estoque: 12") when one was registered.
struct RecuperadoProdutoFormResult {
    bool salvo = false;
    std::optional<QString> entrada;
};
QCoro::Task<RecuperadoProdutoFormResult> showRecuperadoProdutoFormDialog(QWidget *context,
                                                                         RecuperadoProdutoForm::Config config);

}  // namespace qv
