#pragma once

// The client form's rules without widgets: the texts, what the form holds
// while open, its snapshot for the unsaved-changes check, the record it
// saves, the stored record it starts from and the masks of its document and
// phone fields.
#include "domain/entities/contact_summary.h"
#include "utils/documents/input_formatters.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct ClientFormTexts {
    static inline const QString kTitleNew = QStringLiteral("Cadastrar cliente/fornecedor");
    static inline const QString kTitleEdit = QStringLiteral("Editar cadastro");
    static inline const QString kIdentificacao = QStringLiteral("Identificação");
    static inline const QString kCodigoClassificacao = QStringLiteral("Código e classificação");
    static inline const QString kDocumentoContato = QStringLiteral("Documento e contato");
    static inline const QString kPagamentoFoto = QStringLiteral("Pagamento e foto");
    static inline const QString kNome = QStringLiteral("Nome*");
    static inline const QString kApelido = QStringLiteral("Apelido/Fantasia");
    static inline const QString kCodigo = QStringLiteral("Código*");
    static inline const QString kGerarAutomatico = QStringLiteral("Gerar código automaticamente");
    static inline const QString kGerarProximo = QStringLiteral("Gerar próximo código");
    static inline const QString kTipo = QStringLiteral("Tipo (opcional)");
    static inline const QString kTabela = QStringLiteral("Tabela de preços");
    static inline const QString kDocumento = QStringLiteral("Documento (CPF/CNPJ)");
    static inline const QString kDocumentoHint = QStringLiteral("CPF ou CNPJ (letras permitidas no CNPJ)");
    static inline const QString kGenero = QStringLiteral("Gênero");
    static inline const QString kNaoInformar = QStringLiteral("Não informar");
    static inline const QString kClienteDesde = QStringLiteral("Cliente desde*");
    static inline const QString kEscolherData = QStringLiteral("Escolher data");
    static inline const QString kTelefone = QStringLiteral("Telefone");
    static inline const QString kPagamento = QStringLiteral("Cadastro de pagamento (ID)");
    static inline const QString kSelecionar = QStringLiteral("Selecionar");
    static inline const QString kSelecionarPagamento = QStringLiteral("Selecionar pagamento");
    static inline const QString kImagem = QStringLiteral("Caminho da imagem");
    static inline const QString kSelecionarFoto = QStringLiteral("Selecionar foto");
    static inline const QString kSelecionarFotoTitulo = QStringLiteral("Selecionar foto");
    static inline const QString kSalvar = QStringLiteral("Salvar");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kVoltar = QStringLiteral("Voltar");
    static inline const QString kDescartar = QStringLiteral("Descartar");
    static inline const QString kCliente = QStringLiteral("Cliente");
    static inline const QString kFornecedor = QStringLiteral("Fornecedor");

    static inline const QString kInformeNome = QStringLiteral("Informe o nome.");
    static inline const QString kCodigoObrigatorio = QStringLiteral("Código obrigatório.");
    static inline const QString kInformeData = QStringLiteral("Informe a data de início.");

    static inline const QString kSemPermissaoEditar = QStringLiteral("Sem permissão para editar clientes.");
    static inline const QString kSemPermissaoCadastrar = QStringLiteral("Sem permissão para cadastrar clientes.");
    static inline const QString kCriado = QStringLiteral("Cadastro criado com sucesso.");
    static inline const QString kAtualizado = QStringLiteral("Cadastro atualizado.");
    static inline const QString kFalhaSalvar = QStringLiteral("Falha ao salvar cadastro.");
    static inline const QString kCadastroIncompleto =
        QStringLiteral("Não foi possível carregar o cadastro completo deste cliente. Feche e abra de novo.");
    static inline const QString kSemProximoCodigo =
        QStringLiteral("Não foi possível obter o próximo código. Informe o código.");
    static inline const QString kPadrao = QStringLiteral("Padrão");
    static inline const QString kTipoCliente = QStringLiteral("cliente");
    static inline const QString kTipoFornecedor = QStringLiteral("fornecedor");
};

// What an open form holds, as shown (texts untrimmed).
struct ClientFormValues {
    QString nome;
    QString apelido;
    QString codigo;
    QString documento;
    QString telefone;
    QString clienteDesde;  // yyyy-MM-dd
    QString imagem;
    std::optional<qint64> pagamentoId;
    QString tabela;
    QString genero;
    QString tipo;
    bool autoCodigo = false;
};

namespace client_form {

// The service keys of a client's stored record the form does not show; an
// edit sends them back as the record holds them.
const QStringList &hiddenKeys();

// The key a client is addressed by: its id, else its code, else its name.
QString rowKey(const ContactSummary &row);

// Whether the record read for an edit is the whole stored record (every key
// of the detail read, not the few a list summary gives).
bool isCompleteDetail(const QMap<QString, QString> &detail);

// Whether a record read for the row belongs to it: the same id, or the same
// code, or a row that has neither.
bool detailMatches(const QMap<QString, QString> &detail, const ContactSummary &row);

// The values a form opens with for a new record (`existing` none) or for an
// edit from the stored record (`detail`, already found complete and
// matching, or empty). `today` fills a missing client-since date, `table` is
// the table the caller resolved and `tableNames` the tables offered.
struct Opening {
    ClientFormValues values;
    QString pagamentoNome;  // the stored payee's name
};
Opening openingValues(const std::optional<ContactSummary> &existing, const QMap<QString, QString> &detail,
                      const QString &today, const QString &assignedTable, const QStringList &tableNames);

// The unsaved-changes snapshot: the twelve parts joined by U+0001.
QString snapshot(const ClientFormValues &values);

// The first rule the values break, by field: "nome", "codigo" or
// "cliente_desde", with its message; none when they are valid.
struct Refusal {
    QString field;
    QString message;
};
std::optional<Refusal> validate(const ClientFormValues &values);

// The map `upsertClient` takes: the shown fields (trimmed, the phone as its
// digits) and, for an edit, the stored values of the fields the form does not
// show (none where the stored record holds none).
QMap<QString, std::optional<QString>> record(const ClientFormValues &values, const QMap<QString, QString> &stored);

// The stored record with only its payee link changed (and its name trimmed,
// the row's name when blank): `pagamentoId` none removes the link.
QMap<QString, std::optional<QString>> payeeRecord(const QMap<QString, QString> &stored, const ContactSummary &row,
                                                  std::optional<qint64> pagamentoId);

// The document mask: up to eleven digits as a CPF whose separators are
// written as soon as the digit before them is; a twelfth character or a
// letter turns to the CNPJ mask. `s` is already normalised.
QString formatCpfCnpj(const QString &s);
// The phone mask over the digits: "(", ") " after the second digit, "-"
// after the sixth (ten digits or fewer) or the seventh (eleven).
QString formatPhone(const QString &digits);

TextEditingValue cpfCnpjFormatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);
TextEditingValue phoneFormatEditUpdate(const TextEditingValue &oldValue, const TextEditingValue &newValue);

}  // namespace client_form

}  // namespace qv
