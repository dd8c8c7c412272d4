#pragma once

// A punch travels as the service's JSON object, never as a typed class: every
// reader of a punch goes through these functions, so the keys, their camelCase
// aliases and the way loose values are read stay in one place.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The keys of a punch record. Where a key has an alias, the snake_case key is
// read first and the alias only when the first is absent or null.
namespace ponto_registro_chaves {
inline constexpr const char *kId = "id";
inline constexpr const char *kDataHora = "data_hora";
inline constexpr const char *kDataHoraAlias = "dataHora";
inline constexpr const char *kMatriculaPonto = "matricula_ponto";
inline constexpr const char *kMatriculaPontoAlias = "matriculaPonto";
inline constexpr const char *kCpfPonto = "cpf_ponto";
inline constexpr const char *kCpfPontoAlias = "cpfPonto";
inline constexpr const char *kNomeFuncionario = "nome_funcionario";
inline constexpr const char *kNomeFuncionarioAlias = "nomeFuncionario";
inline constexpr const char *kCodigoFuncionario = "codigo_funcionario";
inline constexpr const char *kCodigoFuncionarioAlias = "codigoFuncionario";
inline constexpr const char *kNsr = "nsr";
inline constexpr const char *kRawPayload = "raw_payload";
inline constexpr const char *kTipoRegistro = "tipo_registro";
inline constexpr const char *kTipoRegistroAlias = "tipoRegistro";
inline constexpr const char *kModoIdentificacao = "modo_identificacao";
inline constexpr const char *kModoIdentificacaoAlias = "modoIdentificacao";
inline constexpr const char *kPontoDispositivoId = "ponto_dispositivo_id";
inline constexpr const char *kStatus = "status";
inline constexpr const char *kMotivoInvalidacao = "motivo_invalidacao";
inline constexpr const char *kMotivoInvalidacaoAlias = "motivoInvalidacao";
inline constexpr const char *kCategoriaInvalidacao = "categoria_invalidacao";
inline constexpr const char *kCategoriaInvalidacaoAlias = "categoriaInvalidacao";
inline constexpr const char *kUsuarioInvalidacaoLogin = "usuario_invalidacao_login";
inline constexpr const char *kUsuarioInvalidacaoLoginAlias = "usuarioInvalidacaoLogin";
inline constexpr const char *kJustificativaConfirmada = "justificativa_confirmada";
inline constexpr const char *kJustificativaConfirmadaAlias = "justificativaConfirmada";
inline constexpr const char *kUsuarioConfirmacaoLogin = "usuario_confirmacao_login";
inline constexpr const char *kUsuarioConfirmacaoLoginAlias = "usuarioConfirmacaoLogin";
inline constexpr const char *kOrigem = "origem";
inline constexpr const char *kInseridoManualmente = "inserido_manualmente";
inline constexpr const char *kInseridoManualmenteAlias = "inseridoManualmente";
inline constexpr const char *kMotivoManual = "motivo_manual";
inline constexpr const char *kMotivoManualAlias = "motivoManual";
inline constexpr const char *kUsuarioInclusaoLogin = "usuario_inclusao_login";
inline constexpr const char *kUsuarioInclusaoLoginAlias = "usuarioInclusaoLogin";
}  // namespace ponto_registro_chaves

// Readers of one punch record. Pure; they never fail.
class PontoRegistro {
public:
    // The key's value, else the alias's when the key is absent or null;
    // undefined when neither has one. A blank text is a value.
    static QJsonValue valor(const QJsonObject &registro, const char *chave, const char *alias = nullptr);
    // The text form of valor (numbers in plain decimal, "true"/"false");
    // empty when absent.
    static QString texto(const QJsonObject &registro, const char *chave, const char *alias = nullptr);
    // texto trimmed; none when that is empty.
    static std::optional<QString> textoOpcional(const QJsonObject &registro, const char *chave,
                                                const char *alias = nullptr);
    // The JSON boolean true, or a text form that reads "true" in any case
    // ("1" and "yes" do not).
    static bool flagVerdadeira(const QJsonObject &registro, const char *chave, const char *alias = nullptr);

    // The punch's id at the service: the text form of "id" read as a decimal
    // integer, so 12 and "12" are the same punch. None when it does not read;
    // such a record takes no part in any per-punch map.
    static std::optional<qint64> id(const QJsonObject &registro);
    // "codigo_funcionario" (else its alias) read as a whole number: a JSON
    // integer or a text holding one; none for anything else (a real, a flag).
    static std::optional<qint64> codigoFuncionario(const QJsonObject &registro);
    // The reference the clock recorded, as text: the first of "cpf_ponto",
    // "cpfPonto", "matricula_ponto", "matriculaPonto" that holds a value, even
    // an empty text; none when none of them does.
    static std::optional<QString> refBruta(const QJsonObject &registro);
    // "nome_funcionario" (else its alias) trimmed; none when empty.
    static std::optional<QString> nomeFuncionario(const QJsonObject &registro);
    // "data_hora" as it came (only that key: the alias is the import's own).
    // Read it with PontoDataHora::parseRegistro.
    static QJsonValue dataHora(const QJsonObject &registro);
    // Entered by hand: "origem" reads MANUAL (trimmed, any case), or
    // "inserido_manualmente" is true, or "modo_identificacao" reads manual.
    static bool inseridoManualmente(const QJsonObject &registro);
};

// A whole number as the registry and the punches carry codes: a JSON integer,
// or a text holding one with blanks around; none for a real, a flag or other
// text. (The same reading as the working-day configs.)
std::optional<qint64> pontoCodigoDoValor(const QJsonValue &value);

// The employee reference a punch and the registry are compared by: only the
// digits, 1 to 11 of them left-padded with "0" to 11, longer ones kept as they
// are; empty without digits. A masked CPF, one that lost its leading zero and
// an enrolment number thus meet as the same 11 digits.
QString canonizarRefPonto(const QString &texto);
// The forms a reference may be stored in, in order: its digits D, D padded to
// 11, then, when D without leading zeros (Z) is not empty and differs from D,
// Z and Z padded to 11. Repeats are kept. No digits, no variants.
QStringList variantesRefPonto(const QString &texto);
// The reference in CPF form "ddd.ddd.ddd-dd" when it canonises to 11 digits;
// else the text as it is, or "-" when blank.
QString formatarCpfPonto(const QString &texto);
// The canonical reference of an employee code: the code padded to 4 digits
// (57 gives the reference of "0057").
QString refDoCodigoPonto(qint64 codigo);

}  // namespace qv
