#pragma once

// The payee ("Conta/PIX" registration) as the service's JSON object: its keys,
// and the readers every screen uses on it. A payee is never turned into a
// typed class; these functions read the object as it came, with the aliases
// that older answers use. Missing keys and null read as empty text, non-text
// values are converted to text, and only JSON true counts as true.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

class UsuarioPagamentoRecord {
public:
    UsuarioPagamentoRecord() = delete;

    // Keys of the payee.
    static inline const QString kId = QStringLiteral("id");
    static inline const QString kNomeCompleto = QStringLiteral("nome_completo");
    static inline const QString kNome = QStringLiteral("nome");
    static inline const QString kCpfCnpj = QStringLiteral("cpf_cnpj");
    static inline const QString kTelefone = QStringLiteral("telefone");
    static inline const QString kEndereco = QStringLiteral("endereco");
    static inline const QString kPix = QStringLiteral("pix");
    static inline const QString kContas = QStringLiteral("contas");
    static inline const QString kPixPrincipal = QStringLiteral("pix_principal");
    static inline const QString kContaPrincipal = QStringLiteral("conta_principal");
    static inline const QString kChavesPix = QStringLiteral("chaves_pix");
    static inline const QString kBancos = QStringLiteral("bancos");
    static inline const QString kDocumentos = QStringLiteral("documentos");
    static inline const QString kDocumentosCount = QStringLiteral("documentos_count");
    static inline const QString kTemFoto = QStringLiteral("tem_foto");
    static inline const QString kFotoUrl = QStringLiteral("foto_url");
    // Keys of a PIX key and of a bank account entry.
    static inline const QString kChavePix = QStringLiteral("chave_pix");
    static inline const QString kTipoChavePix = QStringLiteral("tipo_chave_pix");
    static inline const QString kPrincipal = QStringLiteral("principal");
    static inline const QString kUsuarioId = QStringLiteral("usuario_id");
    static inline const QString kBancoNome = QStringLiteral("banco_nome");
    static inline const QString kBancoCodigo = QStringLiteral("banco_codigo");
    static inline const QString kAgencia = QStringLiteral("agencia");
    static inline const QString kConta = QStringLiteral("conta");
    static inline const QString kTipoConta = QStringLiteral("tipo_conta");
    // Keys of the address.
    static inline const QString kCep = QStringLiteral("cep");
    static inline const QString kLogradouro = QStringLiteral("logradouro");
    static inline const QString kNumero = QStringLiteral("numero");
    static inline const QString kComplemento = QStringLiteral("complemento");
    static inline const QString kBairro = QStringLiteral("bairro");
    static inline const QString kCidade = QStringLiteral("cidade");
    static inline const QString kEstado = QStringLiteral("estado");
    static inline const QString kReferencia = QStringLiteral("referencia");

    // The lenient id reader: an integer unchanged, another number truncated, a
    // text parsed as an integer, anything else 0. 0 or less: not saved.
    static qint64 lenientId(const QJsonValue &value);
    // The payee's id, else the `usuario_id` of its main PIX key or main account.
    static qint64 id(const QJsonObject &payee);

    // A key as text: empty for a missing key or null, other values converted.
    static QString text(const QJsonObject &object, const QString &key);

    // `nome_completo`, else `nome`.
    static QString nomeCompleto(const QJsonObject &payee);
    // The document without mask, trimmed; empty for none and for the "not
    // informed" markers (NAO_INFORMADO, NÃO INFORMADO).
    static QString documento(const QJsonObject &payee);
    static bool hasDocumento(const QJsonObject &payee) { return !documento(payee).isEmpty(); }
    static QString telefone(const QJsonObject &payee);

    // The address object; none when `endereco` is not an object.
    static std::optional<QJsonObject> endereco(const QJsonObject &payee);
    // `estado`, else `uf`.
    static QString enderecoEstado(const QJsonObject &address);
    // A street (`logradouro`, `rua` or `street`) or a city (`cidade` or `city`).
    static bool hasEndereco(const QJsonObject &payee);

    // The object entries of `pix` and `contas`; empty when absent or not a list.
    static QList<QJsonObject> pixKeys(const QJsonObject &payee);
    static QList<QJsonObject> contas(const QJsonObject &payee);
    // `pix_principal` / `conta_principal`, as one object or a list of them.
    static QList<QJsonObject> pixPrincipal(const QJsonObject &payee);
    static QList<QJsonObject> contaPrincipal(const QJsonObject &payee);

    // Only JSON true marks the main entry.
    static bool isPrincipal(const QJsonObject &entry);
    // The key type trimmed and lower case.
    static QString tipoChavePix(const QJsonObject &pixEntry);
    // Keys of type "cpf" or "cnpj" are the payee's own document.
    static bool isDocumentKey(const QJsonObject &pixEntry);
    // The first key of the `chaves_pix` summary.
    static QString primeiraChavePix(const QJsonObject &payee);

    // `tem_foto` or `temFoto` is JSON true.
    static bool temFoto(const QJsonObject &payee);
    // `foto_url`, else `fotoUrl`.
    static QString fotoUrl(const QJsonObject &payee);
    // temFoto, or a non-empty photo reference (`foto_url`, `fotoUrl`, `foto_path`, `fotoPath`).
    static bool hasPhoto(const QJsonObject &payee);

    static QList<QJsonObject> documentos(const QJsonObject &payee);
    // `documentos_count` or `documentosCount`, else the number of documents.
    static int documentosCount(const QJsonObject &payee);
    // The uploaded file name, "documento" when absent.
    static QString documentoNome(const QJsonObject &document);
    static QString documentoContentType(const QJsonObject &document);
};

}  // namespace qv
