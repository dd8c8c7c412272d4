#pragma once

// The form in which the operator adds a PIX key to a payee or edits one. It
// offers only the key types that fit the payee's registered document, fills
// the key from the registration where it can, refuses a key the payee already
// has and checks each type's form. It stores nothing itself: it answers the
// key and its type and the caller saves them; only a key captured from the
// payee's phone (pix_qr_capture_dialog) may come back already saved.
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/pix/pix_chave_capturada.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

struct PixFormTexts {
    static inline const QString kTituloAdicionar = QStringLiteral("Adicionar chave PIX");
    static inline const QString kTituloEditar = QStringLiteral("Editar chave PIX");
    static inline const QString kTipoDeChave = QStringLiteral("Tipo de chave");
    static inline const QString kChave = QStringLiteral("Chave PIX *");
    static inline const QString kPreenchida = QStringLiteral("Preenchida automaticamente do cadastro");
    static inline const QString kCapturar = QStringLiteral("Capturar chave Pix via QR Code");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kAdicionar = QStringLiteral("Adicionar");
    static inline const QString kSalvar = QStringLiteral("Salvar");
    static inline const QString kCarregando = QStringLiteral("...");
    static inline const QString kAjudaDocumento =
        QStringLiteral("CPF/CNPJ: a chave e a mesma do documento do cadastro (nao e permitido informar outro): ");
    static inline const QString kAjudaTelefone = QStringLiteral(
        "Telefone: preenche com o contato do cadastro, mas voce pode informar outro telefone como chave Pix.");
    static inline const QString kAjudaDocumentoCadastro = QStringLiteral("Documento do cadastro: ");
    static inline const QString kAjudaSemDocumento =
        QStringLiteral("Cadastro sem CPF/CNPJ. Chaves por CPF/CNPJ indisponiveis.");
    static inline const QString kChaveRecebida = QStringLiteral("Chave PIX recebida. Confira e toque em Adicionar.");

    static inline const QString kInformeChave = QStringLiteral("Informe a chave PIX");
    static inline const QString kCpfNaoAceito = QStringLiteral("Este cadastro não aceita chave PIX por CPF");
    static inline const QString kCpfDigitos = QStringLiteral("CPF deve ter 11 dígitos");
    static inline const QString kCpfDiferente = QStringLiteral("O CPF da chave PIX deve ser igual ao CPF do cadastro");
    static inline const QString kCnpjNaoAceito =
        QStringLiteral("Cadastro de pessoa física não aceita chave PIX por CNPJ");
    static inline const QString kCnpjInvalido = QStringLiteral("CNPJ deve ter 14 caracteres válidos");
    static inline const QString kCnpjDiferente =
        QStringLiteral("O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro");
    static inline const QString kTelefoneInvalido = QStringLiteral("Telefone PIX deve ter DDD e número válidos");
    static inline const QString &kEmailInvalido = pix_chave_texts::emailInvalido;
    static inline const QString &kAleatoriaInvalida = pix_chave_texts::aleatoriaInvalida;
    static inline const QString kDuplicada =
        QStringLiteral("Esta chave PIX ja esta cadastrada neste cadastro. Digite uma chave diferente.");
    static inline const QString kJaPossuiPrefixo = QStringLiteral("Este cadastro ja possui chave PIX por ");
    static inline const QString kJaPossuiSufixo = QStringLiteral(". Escolha outro tipo ou use Trocar.");
};

class PixFormDialog : public QWidget {
    Q_OBJECT
public:
    struct Args {
        // The payee's registered CPF or CNPJ as stored (empty when none).
        QString documentoCadastro;
        std::optional<QString> telefoneCadastro;
        // Absent or below 1 for a payee not saved yet.
        std::optional<qint64> usuarioPagamentoId;
        SalesLocalDataSource dataSource;
        bool editando = false;
        std::optional<QString> chaveAtual;
        std::optional<QString> tipoChaveAtual;
        // Keys the caller holds for this payee and has not saved yet (each
        // {chave_pix, tipo_chave_pix}); they count as the payee's own, so the
        // same key or a second document key is refused before any save.
        QList<QJsonObject> chavesNaoSalvas;
    };

    // The key types in the order they are offered.
    static const QStringList &tiposChave();
    static QString rotuloTipo(const QString &tipo);
    // How two keys are told apart: trimmed, lower case, and for every type but
    // e-mail and random keys only its ASCII letters and digits.
    static QString normalizarChavePixParaComparacao(const QString &chave, const QString &tipo);

    explicit PixFormDialog(Args args, QWidget *parent = nullptr);

    QString tipoSelecionado() const { return m_tipo; }
    QStringList tiposDisponiveis() const;
    std::optional<QString> errorText() const { return m_error; }
    bool isLoading() const { return m_loading; }
    QString helperText() const;
    QLineEdit *keyField() const { return m_key; }
    QComboBox *typeList() const { return m_types; }
    QPushButton *captureButton() const { return m_capture; }
    QuarvDialogPrimaryButton *primaryButton() const { return m_primary; }
    QuarvDialogSecondaryButton *cancelButton() const { return m_cancel; }

    // Changing the type in the list.
    void selecionarTipo(const QString &tipo);
    // The primary button: the result when the key passes, else the error text
    // is shown and nothing is answered.
    std::optional<QJsonObject> validar();

private:
    bool cadastroIsCpf() const;
    bool cadastroIsCnpj() const;
    bool cadastroHasDocumento() const;
    QString cadastroDocumentoDigits() const;
    bool chaveFixaDoCadastro() const;

    QCoro::Task<> abrirAdicionando();
    QCoro::Task<> abrirEditando();
    // False when the payee's keys could not be taken from its record.
    QCoro::Task<bool> carregarChavesExistentes();
    // The keys of the record read (or none) joined with the caller's unsaved ones.
    void definirChavesExistentes(const QJsonObject &usuario);
    void aplicarTipoInicialAposCarregar();
    void preencherChavePixDoCadastro();
    QCoro::Task<> capturarChaveViaQrCode();
    void aplicarChaveCapturada(const QString &chave, const QString &tipo);
    void confirmar();
    void setError(std::optional<QString> error);
    // Makes the chosen type one of those offered and redraws.
    void render();

    Args m_args;
    QString m_tipo = QStringLiteral("cpf");
    std::optional<QString> m_error;
    QSet<QString> m_chavesExistentes;
    QSet<QString> m_tiposDocumentoExistentes;
    bool m_loading = false;
    bool m_rendering = false;

    QComboBox *m_types = nullptr;
    QLabel *m_helper = nullptr;
    QPushButton *m_capture = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_keyHelper = nullptr;
    QLabel *m_errorLabel = nullptr;
    QuarvDialogSecondaryButton *m_cancel = nullptr;
    QuarvDialogPrimaryButton *m_primary = nullptr;
};

// Shows the form; nothing when it was cancelled or closed, else
// {"chave_pix", "tipo_chave_pix"}, or, for a key the payee's phone sent and
// that was saved on the payee already, {"saved": true, "usuario",
// "chave_pix", "tipo_chave_pix", "definido_como_principal"}.
QCoro::Task<std::optional<QJsonObject>> showPixFormDialog(QWidget *context, PixFormDialog::Args args);

}  // namespace qv
