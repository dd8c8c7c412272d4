/*
 * Declares the dialogs that collect a payee's data: one yields "cpf" or "cnpj", and that string
 * selects the path through the form widget. A company moves through the three stages of an enum,
 * while the person page and the address page are tracked outside that enum. The slow parts are
 * coroutines that return to the event loop while they wait, so stage, errors, lookup record and
 * busy flags live in the form's members rather than in locals. An optional JSON map carries the
 * result, and none stands for a form that was given up.
 */
#pragma once

// The registration of a new payee ("Conta/PIX"): a person typed in by name,
// CPF and contact, or a company found by its CNPJ in the Receita Federal
// registry and confirmed; both end in the address the tenant's registration
// policy asks for. The form saves nothing: it closes with the map the caller
// saves through the payee save flow.
#include "domain/entities/cnpj_dados_beneficiario.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/pix/pix_cadastro_policy.h"

#include <QColor>
#include <QJsonObject>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

// The Qt classes are declared before the namespace opens. Inside it, the same lines would
// introduce new types such as qv::QLabel, and the pointers below would no longer match the Qt
// widgets.
class QVBoxLayout;

namespace qv {

class EnderecoFormFields;
class QuarvProgressRing;
class TextController;

// Stages of the company path only: number entry, confirmation of the record, contact. The form has
// five pages but this enum has three values, so code that needs to know which page is current must
// also read isCompany() and isAddressStep().
enum class CnpjCadastroEtapa { entrada, confirmacao, contato };

// The inline statics give every source file the same string objects, and QStringLiteral builds
// their data at compile time. The texts do not pass through tr(), so they stay in Portuguese
// whatever translator is installed.
struct UserFormTexts {
    static inline const QString kTipoTitle = QStringLiteral("Novo cadastro");
    static inline const QString kTipoMessage = QStringLiteral("Selecione o tipo de pessoa para continuar.");
    static inline const QString kPessoaFisica = QStringLiteral("Pessoa física");
    static inline const QString kPessoaFisicaSub = QStringLiteral("CPF — nome do titular do PIX");
    static inline const QString kPessoaJuridica = QStringLiteral("Pessoa jurídica");
    static inline const QString kPessoaJuridicaSub = QStringLiteral("CNPJ — empresa / razão social");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kVoltar = QStringLiteral("Voltar");
    static inline const QString kContinuar = QStringLiteral("Continuar");
    static inline const QString kCriarUsuario = QStringLiteral("Criar usuario");
    static inline const QString kEnderecoTitulo = QStringLiteral("Endereço do beneficiário");
    static inline const QString kPillCnpj = QStringLiteral("CNPJ — empresa");
    static inline const QString kPillCpf = QStringLiteral("CPF — titular do PIX");

    static inline const QString kCnpjLabel = QStringLiteral("CNPJ *");
    static inline const QString kCnpjHelper = QStringLiteral("Consulta automática na Receita Federal");
    static inline const QString kConsultarCnpj = QStringLiteral("Consultar CNPJ");
    static inline const QString kConsultandoCnpj = QStringLiteral("Consultando CNPJ...");
    // Each way a lookup can end without a usable record has its own text: a malformed number, a
    // wrong length, a valid number without a name, and a failed query. The wording says characters
    // rather than digits.
    static inline const QString kCnpjInvalido = QStringLiteral("CNPJ inválido. Verifique os caracteres informados.");
    static inline const QString kCnpjTamanho = QStringLiteral("Informe um CNPJ com 14 caracteres.");
    static inline const QString kCnpjSemNome =
        QStringLiteral("CNPJ valido. Informe a razao social manualmente (consulta externa indisponivel).");
    static inline const QString kCnpjNaoConsultado =
        QStringLiteral("Nao foi possivel consultar o CNPJ na Receita Federal. Verifique o numero.");

    static inline const QString kConfirmeTitulo = QStringLiteral("Confirme os dados da empresa");
    // The user is told that the company name cannot be changed later, which makes the confirmation
    // stage the point at which a wrong company has to be turned down.
    static inline const QString kConfirmeTexto = QStringLiteral(
        "Os dados abaixo foram obtidos na Receita Federal. O nome da empresa nao podera ser alterado depois.");
    static inline const QString kRazaoSocial = QStringLiteral("Razao social");
    static inline const QString kCnpj = QStringLiteral("CNPJ");
    static inline const QString kTelefoneConsulta = QStringLiteral("Telefone (consulta)");
    static inline const QString kConfirmarDados = QStringLiteral("Confirmar dados");

    static inline const QString kContato = QStringLiteral("Contato");
    static inline const QString kContatoCnpjHelper =
        QStringLiteral("Celular: DDD + 9 dígitos. Fixo: DDD + 8. Ajuste se necessário.");
    static inline const QString kNomeLabel = QStringLiteral("Nome de quem receberá o PIX *");
    static inline const QString kNomeHelper = QStringLiteral("Informe nome e sobrenome");
    static inline const QString kCpfLabel = QStringLiteral("CPF *");
    static inline const QString kContatoLabel = QStringLiteral("Contato *");
    static inline const QString kContatoHelper = QStringLiteral("Celular: DDD + 9 dígitos. Fixo: DDD + 8.");
    static inline const QString kCpfVazio = QStringLiteral("Informe o CPF de quem receberá o PIX");
    static inline const QString kCpfValido = QStringLiteral("CPF válido");
    static inline const QString kCpfInvalido = QStringLiteral("CPF inválido. Verifique os dígitos informados.");
    static inline const QString kCampoObrigatorio = QStringLiteral("Campo obrigatorio");

    static inline const QString kTipoContatoTitle = QStringLiteral("Tipo de contato");
    // Ten digits are ambiguous: they can be a complete landline or a mobile typed with one digit
    // short, so the user has to say which it is.
    static inline const QString kTipoContato10 =
        QStringLiteral("Este número tem 10 dígitos (DDD + 8). É um celular ou telefone fixo?");
    static inline const QString kTipoContatoOutro = QStringLiteral(
        "Não identificamos um celular com DDD e 9 dígitos. Este contato é celular ou telefone fixo?");
    static inline const QString kTelefoneFixo = QStringLiteral("Telefone fixo");
    static inline const QString kCelular = QStringLiteral("Celular");
    // The sample has 2 area digits plus 9, which makes 11. With one 9 left out, (41) 9999-9999 has
    // 10 digits and fits a landline instead.
    static inline const QString kCelularExige =
        QStringLiteral("Celular exige DDD e 9 dígitos (11 números). Ex.: (41) 99999-9999");
    static inline const QString kFixoExige = QStringLiteral("Informe um telefone fixo com DDD (10 dígitos).");

    static inline const QString kEndereco = QStringLiteral("Endereço");
    static inline const QString kEnderecoObrigatorioInfo =
        QStringLiteral("Endereço obrigatório conforme a política de cadastro Conta/PIX da empresa.");
    static inline const QString kEnderecoOpcionalInfo =
        QStringLiteral("Endereço opcional. Você pode preencher agora ou completar depois no cadastro.");
    // This promises that one of CEP, street or city is enough, so the wording has to change
    // together with the test that leads to it.
    static inline const QString kEnderecoObrigatorioErro =
        QStringLiteral("Endereço obrigatório conforme a política de cadastro da empresa. Preencha ao menos CEP, "
                       "logradouro ou cidade.");
    static inline const QString kSemEnderecoTitle = QStringLiteral("Cadastro sem endereço");
    static inline const QString kSemEnderecoMessage = QStringLiteral(
        "Você não informou o endereço deste beneficiário. Ele poderá ser completado depois no cadastro.");
    static inline const QString kCriarAssim = QStringLiteral("Criar assim mesmo");
    static inline const QString kVoltarPreencher = QStringLiteral("Voltar e preencher");
};

// One choice of the type dialog: a tinted card with its icon, title and subtitle.
class PaymentTipoCadastroCard : public QPushButton {
    Q_OBJECT
public:
    // Of these arguments only the title has a member here, which title() reads back. Whatever
    // onTap captures must stay valid for as long as the card can be tapped.
    PaymentTipoCadastroCard(QColor accent, QuarvGlyph icon, QString title, QString subtitle,
                            std::function<void()> onTap, QWidget *parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};

// Holds the whole state of one registration, from the first field to the address. It is a plain
// QWidget rather than a QDialog, so there is no exec() or accept(); the outcome goes through
// closeDialog().
class PayeeUserFormDialog : public QWidget {
    Q_OBJECT
public:
    // The type is given once and has no public setter, so changing between person and company
    // means creating another form. The source is taken by value and kept as a member.
    PayeeUserFormDialog(SalesLocalDataSource source, QString tipo, QWidget *parent = nullptr);
    ~PayeeUserFormDialog() override;

    QString tipoDocumento() const { return m_tipoDocumento; }
    // The comparison is exact and case-sensitive: "cnpj" gives true, while "CNPJ", "cpf" or an
    // empty string gives false and counts as a person.
    bool isCompany() const { return m_tipoDocumento == QLatin1String("cnpj"); }
    CnpjCadastroEtapa etapa() const { return m_etapa; }
    bool isAddressStep() const { return m_enderecoStep; }
    bool isSaving() const { return m_saving; }
    bool isLookingUp() const { return m_consultando; }
    const PixCadastroPolicy &policy() const { return m_policy; }
    // Returns a copy, which the caller may keep after the form is gone.
    std::optional<QJsonObject> pendingPayload() const { return m_pendingPayload; }
    // Returns a reference into the form, so it changes with the form's state and dangles once the
    // form is deleted. Copy the record to keep it longer.
    const std::optional<CnpjDadosBeneficiario> &consultedRecord() const { return m_dados; }

    // In these four accessors none means that there is no error, which is different from an error
    // whose text is empty.
    std::optional<QString> nomeError() const { return m_nomeError; }
    std::optional<QString> documentoError() const { return m_documentoError; }
    std::optional<QString> contatoError() const { return m_contatoError; }
    std::optional<QString> enderecoError() const { return m_enderecoError; }
    QString cpfHelperText() const;

    // The editable fields of the form's type (the name only for a person).
    QLineEdit *nomeField() const { return m_nomeField; }
    QLineEdit *documentoField() const { return m_documentoField; }
    QLineEdit *contatoField() const { return m_contatoField; }
    EnderecoFormFields *enderecoFields() const { return m_enderecoFields; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *secondaryButton() const { return m_secondary; }
    QPushButton *consultarButton() const { return m_consultar; }
    QPushButton *confirmarDadosButton() const { return m_confirmarDados; }
    QPushButton *voltarConsultaButton() const { return m_voltarConsulta; }

    // The address of the result, from the fields.
    QJsonObject enderecoAtual() const;
    // Derived from the policy on each call, not stored: aceitarSem false gives true. A policy that
    // arrives while the form is open therefore changes the answer at once.
    bool enderecoObrigatorio() const { return !m_policy.endereco.aceitarSem; }
    bool enderecoPreenchido() const;

    // A member coroutine does not keep its object alive. If the form is deleted during a wait, the
    // code after it would resume on a dangling this.
    QCoro::Task<> executarConsultaCnpj(bool forcar = false);
    QCoro::Task<> onContinuarCadastro();

protected:
    // Qt calls this at each show, including one that follows a hide, so work meant to run once
    // needs its own guard.
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> carregarPixCadastroPolicy();
    QCoro::Task<> finalizarComEndereco();
    void confirmarDadosCnpjConsultados();
    void reiniciarFluxoCnpj();
    void limparEndereco();
    void onCpfChanged();
    void onDocumentoEdited();
    // None means that there is nothing to save. An empty map is still a result, so the two must
    // not be swapped.
    void closeDialog(std::optional<QJsonObject> result);
    void setSaving(bool saving);
    void render();

    QWidget *buildEntrada();
    QWidget *buildConfirmacao();
    QWidget *buildContato();
    // The contact field of both forms (person and company contact).
    void addContatoField(const QString &label, QVBoxLayout *layout, QWidget *page);
    QWidget *buildPessoa();
    QWidget *buildEtapaEndereco();

    // Members are initialised in this order, whatever order the constructor lists them in. The
    // accent may be derived from the document type, but not the reverse.
    SalesLocalDataSource m_source;
    QString m_tipoDocumento;
    QColor m_accent;

    TextController *m_nomeCtrl = nullptr;
    TextController *m_cpfCtrl = nullptr;
    TextController *m_telCtrl = nullptr;
    TextController *m_cepCtrl = nullptr;
    TextController *m_logradouroCtrl = nullptr;
    TextController *m_numeroCtrl = nullptr;
    TextController *m_complementoCtrl = nullptr;
    TextController *m_bairroCtrl = nullptr;
    TextController *m_cidadeCtrl = nullptr;
    TextController *m_ufCtrl = nullptr;

    std::optional<QString> m_nomeError;
    std::optional<QString> m_documentoError;
    std::optional<QString> m_contatoError;
    std::optional<QString> m_enderecoError;
    CnpjCadastroEtapa m_etapa = CnpjCadastroEtapa::entrada;
    std::optional<CnpjDadosBeneficiario> m_dados;
    // Starts as a null QString, which compares equal to an empty one, so an empty field matches it
    // before any lookup has run.
    QString m_ultimoCnpjConsultado;
    // Lookup and saving have separate flags because they are separate waits, and clicks can still
    // arrive during either of them.
    bool m_consultando = false;
    bool m_enderecoStep = false;
    std::optional<QJsonObject> m_pendingPayload;
    bool m_saving = false;
    bool m_closing = false;
    PixCadastroPolicy m_policy;

    QLabel *m_badge = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_pill = nullptr;
    // A stacked widget shows one page at a time and only hides the others, so typed values survive
    // a move back and forth.
    QStackedWidget *m_pages = nullptr;
    QWidget *m_entradaPage = nullptr;
    QWidget *m_confirmacaoPage = nullptr;
    QWidget *m_contatoPage = nullptr;
    QWidget *m_pessoaPage = nullptr;
    QWidget *m_enderecoPage = nullptr;

    QLineEdit *m_nomeField = nullptr;
    QLineEdit *m_documentoField = nullptr;
    QLineEdit *m_contatoField = nullptr;
    QLabel *m_nomeMessage = nullptr;
    QLabel *m_documentoMessage = nullptr;
    QLabel *m_contatoMessage = nullptr;
    QuarvProgressRing *m_cnpjSpinner = nullptr;
    QPushButton *m_consultar = nullptr;
    QLabel *m_confRazao = nullptr;
    QLabel *m_confCnpj = nullptr;
    QLabel *m_confTelefone = nullptr;
    QWidget *m_confTelefoneBox = nullptr;
    QPushButton *m_voltarConsulta = nullptr;
    QPushButton *m_confirmarDados = nullptr;
    // A widget can have only one parent, so the contact page has its own name and CNPJ labels
    // beside those of the confirmation page. A new record has to reach both pairs.
    QLabel *m_contatoRazao = nullptr;
    QLabel *m_contatoCnpj = nullptr;
    QLabel *m_enderecoInfo = nullptr;
    QLabel *m_enderecoErrorLabel = nullptr;
    EnderecoFormFields *m_enderecoFields = nullptr;
    QPushButton *m_secondary = nullptr;
    QPushButton *m_primary = nullptr;
    QuarvProgressRing *m_primarySpinner = nullptr;
};

// "cpf", "cnpj", or none when the user gave up.
QCoro::Task<std::optional<QString>> showPaymentCadastroTipoDialog(QWidget *context);

// The type choice, then the form: the map to save, or none.
QCoro::Task<std::optional<QJsonObject>> showNovoUsuarioPagamentoFormDialog(QWidget *context,
                                                                          SalesLocalDataSource source);

// The registry's record of a valid CNPJ (an empty name when only the number
// is known), or none; the form's messages are shown here.
QCoro::Task<std::optional<CnpjDadosBeneficiario>> consultarCnpjReceitaNoForm(QString cnpj, QWidget *context,
                                                                             SalesLocalDataSource source);

// True when the contact may be saved as it is; a 10-digit contact is asked
// about (a mobile needs 11 digits). Refusals go through reportError.
QCoro::Task<bool> confirmarTipoContatoSeNecessario(QWidget *context, std::function<void(QString)> reportError,
                                                   QString contact);

// True when the user creates the payee without an address.
QCoro::Task<bool> confirmarAvisoEnderecoAusentePagamento(QWidget *context);

}  // namespace qv
