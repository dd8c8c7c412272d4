#pragma once

// The form in which a yard user writes a new remote document (a term, a
// receipt or a material sale with its load data, materials and up to six
// photos) before the service issues the access code the client types in the
// Velmora app. The dialog builds the text and the structure the client signs
// and hands them to the caller's write, which sends them; it stays open
// ("Gerando...", actions disabled) while the write runs, closes on its
// success and keeps everything typed and attached on a failure.
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qv {

class FormTextField;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;
class QuarvProgressRing;

struct VelmoraRemotoNovoDocumentoTexts {
    static inline const QString kTitulo = QStringLiteral("Novo documento remoto");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kGerarCodigo = QStringLiteral("Gerar codigo");
    static inline const QString kGerando = QStringLiteral("Gerando...");
    static inline const QString kDicaVenda =
        QStringLiteral("O documento sera formatado com placa, motorista, materiais, valor e fotos.");
    static inline const QString kDicaTexto = QStringLiteral("Titulo (min. 3) e texto (min. 10) obrigatorios.");

    static inline const QString kTipoDocumento = QStringLiteral("Tipo do documento");
    static inline const QString kChipTermo = QStringLiteral("Termo");
    static inline const QString kChipRecibo = QStringLiteral("Recibo");
    static inline const QString kChipVenda = QStringLiteral("Venda de materiais");
    static inline const QString kCampoTitulo = QStringLiteral("Titulo");

    static inline const QString kDadosCarga = QStringLiteral("Dados da carga");
    static inline const QString kPlaca = QStringLiteral("Placa do caminhao");
    static inline const QString kQuantidade = QStringLiteral("Quantidade");
    static inline const QString kExata = QStringLiteral("Exata");
    static inline const QString kAproximada = QStringLiteral("Aproximada");
    static inline const QString kMotorista = QStringLiteral("Nome do motorista");
    static inline const QString kCpf = QStringLiteral("CPF do motorista");
    static inline const QString kValor = QStringLiteral("Valor total (R$)");
    static inline const QString kMateriais = QStringLiteral("Materiais carregados");
    static inline const QString kItem = QStringLiteral("Item");
    static inline const QString kMaterial = QStringLiteral("Material ");
    static inline const QString kQtd = QStringLiteral("Qtd");
    static inline const QString kUn = QStringLiteral("Un");
    static inline const QString kRemover = QStringLiteral("Remover");

    static inline const QString kFotos = QStringLiteral("Fotos do documento (cliente vera no Velmora)");
    static inline const QString kAnexarImagem = QStringLiteral("Anexar imagem");
    static inline const QString kRemoverFoto = QStringLiteral("Remover foto");
    static inline const QString kSelecionarImagem = QStringLiteral("Selecionar imagem do documento");

    static inline const QString kObservacoes = QStringLiteral("Observacoes / texto complementar");
    static inline const QString kTextoDocumento = QStringLiteral("Texto do documento");
    static inline const QString kValidade = QStringLiteral("Validade do codigo");

    static inline const QString kTermoPadrao = QStringLiteral("Termo de responsabilidade");
    static inline const QString kReciboPadrao = QStringLiteral("Recibo");
    static inline const QString kVendaPadrao = QStringLiteral("Venda / carga de materiais");

    static inline const QString kLimiteFotos = QStringLiteral("Limite de 6 fotos.");
    static inline const QString kCaminhoVazio = QStringLiteral("Caminho do arquivo vazio.");
    static inline const QString kArquivoVazio = QStringLiteral("Arquivo de imagem vazio.");
    static inline const QString kFalhaAnexar = QStringLiteral("Nao foi possivel anexar a imagem. Tente outro arquivo.");
    static inline const QString kTituloCurto = QStringLiteral("Informe um titulo (min. 3 caracteres).");
    static inline const QString kSemPlaca = QStringLiteral("Informe a placa do caminhao.");
    static inline const QString kSemMotorista = QStringLiteral("Informe o nome do motorista.");
    static inline const QString kSemMaterial = QStringLiteral("Inclua ao menos um material.");
    static inline const QString kTextoCurto = QStringLiteral("Informe o texto do documento (min. 10 caracteres).");
    static inline const QString kValorInvalido = QStringLiteral("Valor total invalido.");
    static inline const QString kIncompleto = QStringLiteral("Documento incompleto.");
};

// What "Gerar codigo" hands the caller's write.
struct VelmoraRemotoDocumentoGerado {
    QString titulo;  // trimmed
    QString texto;   // VelmoraRemotoEstruturaBuilder::formatarTexto
    QString tipo;
    int ttlMinutos = 60;
    QJsonObject estrutura;  // VelmoraRemotoEstruturaBuilder::montarEstrutura
};

// The caller's write: sends the document and gives the failure text the
// dialog shows, or none when the document was created (the dialog closes).
using VelmoraRemotoGerarDocumento = std::function<QCoro::Task<std::optional<QString>>(VelmoraRemotoDocumentoGerado)>;

class VelmoraRemotoNovoDocumentoDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    using Texts = VelmoraRemotoNovoDocumentoTexts;
    static constexpr int kMaxFotos = 6;
    static constexpr int kTamanhoMiniatura = 88;
    static constexpr std::chrono::milliseconds kSnackDuration{4000};
    static constexpr std::chrono::milliseconds kPausaAntesDoSeletor{180};

    struct Foto {
        QByteArray bytes;  // a JPEG of at most 200 KiB
        QString nome;
    };

    VelmoraRemotoNovoDocumentoDialog(VelmoraRemotoGerarDocumento gerar, QWidget *parent = nullptr);
    ~VelmoraRemotoNovoDocumentoDialog() override;

    // The user's actions, as the controls run them.
    void escolherTipo(const QString &tipo);
    QCoro::Task<> adicionarFoto();
    void removerFoto(int index);
    void adicionarMaterial();
    void removerMaterial(int index);
    QCoro::Task<> confirmar();

    // The form as shown (tests).
    QString tipo() const { return m_tipo; }
    QString titulo() const;
    int ttlMinutos() const;
    bool isAnexando() const { return m_anexando; }
    bool isGerando() const { return m_gerando; }
    const QList<Foto> &fotos() const { return m_fotos; }
    int materialCount() const;
    // What the form would send now, or the first check that refuses it.
    struct Leitura {
        std::optional<VelmoraRemotoDocumentoGerado> documento;
        QString recusa;
    };
    Leitura lerFormulario() const;

Q_SIGNALS:
    void formChanged();

private:
    struct MaterialLinha;

    void buildForm(QWidget *body, QVBoxLayout *layout);
    QWidget *buildCarga(QWidget *body);
    QWidget *buildFotos(QWidget *body);
    void adaptToScreen(const QuarvScreenMetrics &metrics) override;
    void renderTipo();
    void renderMateriais();
    void renderFotos();
    void renderBotoes();
    void snack(const QString &message);

    VelmoraRemotoGerarDocumento m_gerar;
    QString m_tipo;
    QList<Foto> m_fotos;
    std::vector<std::unique_ptr<MaterialLinha>> m_materiais;
    bool m_anexando = false;
    bool m_gerando = false;

    QList<QPushButton *> m_chips;
    FormTextField *m_titulo = nullptr;
    QWidget *m_carga = nullptr;
    FormTextField *m_placa = nullptr;
    QComboBox *m_quantidade = nullptr;
    FormTextField *m_motorista = nullptr;
    FormTextField *m_cpf = nullptr;
    FormTextField *m_valor = nullptr;
    QVBoxLayout *m_materiaisLayout = nullptr;
    QPushButton *m_anexar = nullptr;
    QuarvProgressRing *m_anexandoRing = nullptr;
    QWidget *m_faixaFotos = nullptr;
    QHBoxLayout *m_faixaLayout = nullptr;
    QLabel *m_rotuloTexto = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    QComboBox *m_validade = nullptr;
    QLabel *m_dica = nullptr;
    QuarvDialogSecondaryButton *m_cancelar = nullptr;
    QuarvDialogPrimaryButton *m_gerarBotao = nullptr;
};

// Shows the dialog over the root window (not closed by a tap outside);
// completes true when the write succeeded, false when the user closed it.
QCoro::Task<bool> mostrarNovoDocumentoRemoto(QWidget *context, VelmoraRemotoGerarDocumento gerar);

}  // namespace qv
