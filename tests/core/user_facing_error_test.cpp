/*
 * Checks how error codes, free texts, JSON bodies, exceptions and failed HTTP requests become one
 * sentence that can be shown to a user. A text loses its type prefixes, is looked up as a whole
 * code, then searched for known phrases, and is shown as it stands only if it reads like a
 * sentence; otherwise the caller's text or the default takes its place. A failed request is judged
 * by its response body first, then its message, then its inner error or its kind. The last tests
 * cover sanitizeHttpException, which stores the resulting sentence in the failure and must give
 * the same result when applied again. The builders at the top make the requests, responses and
 * failures that the later tests use.
 */
#include "core/utils/user_facing_error.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace qv;
using namespace Qt::StringLiterals;


namespace {

// The default sentence, expected where a conversion is called without a text of the caller's own.
// It differs from kCaller, so an expectation shows which of the two was used.
const QString kFallback = u"Nao foi possivel concluir. Tente de novo."_s;
const QString kCaller = u"Falha ao salvar o pedido."_s;
const QString kNoConnection = u"Sem conexao com o sistema. Verifique a internet e tente de novo."_s;
// The sentence for a session that has ended. The code invalid_token has a different one in the
// table, "Sessao invalida", and the tests below keep the two apart.
const QString kSessionExpired = u"Sessao expirada. Faca login de novo."_s;
const QString kTalkFailed = u"Nao foi possivel falar com o sistema. Tente de novo."_s;

// An input text and the sentence expected for it, shared by the code table and the phrase tests.
struct TextCase {
    QString input;
    QString expected;
};

// Every code the service may send and the sentence shown for it.
const std::vector<TextCase> kCodeTable = {
    {u"token_required"_s, u"Sessao expirada. Faca login de novo."_s},
    {u"sessao_invalida"_s, u"Sessao expirada. Faca login de novo."_s},
    {u"session token is mandatory"_s, u"Sessao expirada. Faca login de novo."_s},
    {u"unauthorized"_s, u"Sessao expirada. Faca login de novo."_s},
    {u"invalid_token"_s, u"Sessao invalida. Faca login de novo."_s},
    {u"token_mismatch_codigo"_s, u"Sem permissao para esta empresa. Faca login de novo."_s},
    {u"token_validation_error"_s, u"Nao foi possivel validar a sessao. Faca login de novo."_s},
    {u"machine_id_obrigatorio"_s, u"Nao foi possivel identificar este aparelho. Feche o app e abra de novo."_s},
    {u"postgres_unavailable"_s, u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
    {u"postgres_indisponivel"_s, u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
    {u"service_unavailable"_s, u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
    {u"internal"_s, u"Erro interno. Tente de novo; se continuar, fale com o suporte."_s},
    {u"internal_server_error"_s, u"Erro interno. Tente de novo; se continuar, fale com o suporte."_s},
    {u"payload_invalido"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
    {u"payload inválido"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
    {u"payload invalido"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
    {u"payload invã¡lido"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
    {u"bad_request"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
    {u"validation_error"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
    {u"permissao_negada"_s, u"Voce nao tem permissao para esta acao."_s},
    {u"forbidden"_s, u"Voce nao tem permissao para esta acao."_s},
    {u"rbac_indisponivel"_s, u"Controle de permissoes indisponivel. Tente mais tarde."_s},
    {u"caixa_fechado"_s, u"Abra o caixa antes de continuar."_s},
    {u"caixa_fechado_obrigatorio"_s, u"Abra o caixa antes de registrar pagamento em dinheiro."_s},
    {u"dinheiro_nao_permitido_no_modo_atual"_s, u"Neste modo do caixa nao e permitido pagar em dinheiro."_s},
    {u"operacao_ja_processada"_s, u"Esta operacao ja foi processada."_s},
    {u"pedido_financeiro_imutavel"_s, u"Este pedido ja tem movimento financeiro. Estorne no caixa/extrato antes de editar ou excluir."_s},
    {u"too_many_requests"_s, u"Muitas tentativas. Aguarde e tente de novo."_s},
    {u"rate_limited"_s, u"Muitas tentativas. Aguarde e tente de novo."_s},
    {u"tenant_inativo"_s, u"Conta inativa. Fale com o suporte."_s},
    {u"tenant_db_nao_configurado"_s, u"Empresa sem configuracao completa. Fale com o suporte."_s},
    {u"tenant_nao_encontrado"_s, u"Empresa nao encontrada."_s},
    {u"update_package_not_configured"_s, u"Atualizacao nao disponivel no momento."_s},
    {u"update_package_not_found"_s, u"Atualizacao nao disponivel no momento."_s},
    {u"material_nao_encontrado"_s, u"Material nao encontrado."_s},
    {u"table_not_found"_s, u"Cadastro indisponivel nesta empresa. Fale com o suporte."_s},
    {u"request_in_progress"_s, u"Esta operacao ainda esta sendo processada. Aguarde."_s},
    {u"not_found"_s, u"Registro nao encontrado."_s},
    {u"codigo_cliente é obrigatório"_s, u"Empresa nao identificada. Faca login de novo."_s},
    {u"codigo_cliente e obrigatorio"_s, u"Empresa nao identificada. Faca login de novo."_s},
    {u"usuario e senha são obrigatórios"_s, u"Informe usuario e senha."_s},
    {u"usuario e senha sao obrigatorios"_s, u"Informe usuario e senha."_s},
    {u"usuario_senha_invalidos"_s, u"Usuario ou senha invalidos."_s},
    {u"credenciais_invalidas"_s, u"Usuario ou senha invalidos."_s},
    {u"pedido_nao_encontrado"_s, u"Pedido nao encontrado."_s},
    {u"order_not_found"_s, u"Pedido nao encontrado."_s},
    {u"item_nao_encontrado"_s, u"Item nao encontrado."_s},
    {u"estoque_insuficiente"_s, u"Estoque insuficiente para esta operacao."_s},
    {u"insufficient_stock"_s, u"Estoque insuficiente para esta operacao."_s},
    {u"valor_invalido"_s, u"Valor invalido."_s},
    {u"quantidade_invalida"_s, u"Quantidade invalida."_s},
    {u"pagamento_nao_encontrado"_s, u"Pagamento nao encontrado."_s},
    {u"caixa_ja_aberto"_s, u"O caixa ja esta aberto."_s},
    {u"caixa_ja_fechado"_s, u"O caixa ja esta fechado."_s},
    {u"sessao_caixa_invalida"_s, u"Sessao de caixa invalida. Abra o caixa de novo."_s},
    {u"duplicado"_s, u"Registro ja existente."_s},
    {u"conflict"_s, u"Conflito de dados. Atualize e tente de novo."_s},
    {u"chave_ja_cadastrada_neste_usuario"_s, u"Esta chave PIX ja esta cadastrada neste cadastro. Digite uma chave diferente."_s},
    {u"chave_pix_vinculada"_s, u"Esta chave PIX ja pertence a outro cadastro. Digite uma chave diferente."_s},
    {u"chave_documento_diverge"_s, u"O CPF ou CNPJ da chave PIX deve ser igual ao documento deste cadastro."_s},
    {u"chave_pix obrigatoria"_s, u"Informe a chave PIX."_s},
    {u"timeout"_s, u"A operacao demorou demais. Tente de novo."_s},
    {u"network_error"_s, u"Sem conexao com o sistema. Verifique a internet e tente de novo."_s},
};

// The fixed request behind the failures and responses here. The sanitising test compares its
// method and path to see that they survive.
HttpRequest orderRequest() {
    HttpRequest request;
    request.method = u"POST"_s;
    request.path = u"/api/pedidos"_s;
    return request;
}

// The body can be any JSON value, because the tests need objects, plain strings and null as
// answers. The status is stored separately and does not have to match the body.
HttpResponse responseWith(int status, QJsonValue data) {
    HttpResponse response;
    response.request = orderRequest();
    response.statusCode = status;
    response.data = std::move(data);
    return response;
}

// The defaults leave out message, response and cause, so a test passes just the parts that should
// influence the result. With nothing but a kind, the kind is all that can decide.
ApiFailure failureOf(ApiFailureKind kind, QString message = {},
                     std::optional<HttpResponse> response = std::nullopt,
                     std::exception_ptr cause = nullptr) {
    return ApiFailure(kind, orderRequest(), std::move(message), std::move(response),
                      std::move(cause));
}

// Builds a readable sentence of exactly the given length, which must be at least 1. It grows the
// text past the target, cuts it one short and adds the full stop: for 180, the 32 starting
// characters plus 19 times 8 make 184, cut to 179, plus the stop. Ending in a full stop keeps both
// sides of the length limit looking like a sentence, so length alone makes the difference.
QString friendlyOfLength(qsizetype length) {
    QString text = u"Pedido recusado pelo financeiro."_s;
    while (text.size() < length)
        text += u" Confira"_s;
    text.truncate(length - 1);
    return text + u'.';
}

}  // namespace

TEST(UserFacingErrorCodeTest, EveryCodeOfTheTableMapsToItsText) {
    // Catches a row that is dropped or added by accident, which the loop below would not notice.
    ASSERT_EQ(kCodeTable.size(), 63u);
    for (const TextCase &row : kCodeTable) {
        EXPECT_EQ(userFacingErrorCode(row.input), row.expected) << row.input.toStdString();
        // Codes arrive in any case and with blanks around them.
        EXPECT_EQ(userFacingErrorCode(u"  "_s + row.input.toUpper() + u"\n"_s), row.expected)
            << row.input.toStdString();
    }
}

// An unknown code gives no value rather than a default sentence, so the code that asked can still
// try other rules. Codes that begin with payload or postgres are recognised as families even when
// the table has no row for them.
TEST(UserFacingErrorCodeTest, UnknownCodesAndPayloadOrPostgresFamilies) {
    EXPECT_EQ(userFacingErrorCode(u""_s), std::nullopt);
    EXPECT_EQ(userFacingErrorCode(u"   "_s), std::nullopt);
    EXPECT_EQ(userFacingErrorCode(u"codigo_que_nao_existe"_s), std::nullopt);
    // Several table codes begin with this word, but a code has to match as a whole; the beginning
    // of one is not enough.
    EXPECT_EQ(userFacingErrorCode(u"token"_s), std::nullopt);
    EXPECT_EQ(userFacingErrorCode(u"payload_muito_grande"_s),
              u"Dados incompletos ou invalidos. Tente de novo."_s);
    // No table row has this code, so the match comes from the family, and it ignores case as the
    // table lookup does.
    EXPECT_EQ(userFacingErrorCode(u"Postgres_Timeout"_s),
              u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s);
}

// These texts are not codes of the table; a known phrase somewhere inside them, in any case,
// selects the sentence.
TEST(UserFacingErrorTextTest, PhraseRowsGiveTheirTexts) {
    const QString printer =
        u"Nao foi possivel imprimir. Confira se a impressora esta ligada e configurada."_s;
    const std::vector<TextCase> cases = {
        {u"SocketException: OS Error"_s, kNoConnection},
        {u"Connection refused (os error 111)"_s, kNoConnection},
        {u"Failed host lookup: 'api.local'"_s, kNoConnection},
        {u"Network is unreachable"_s, kNoConnection},
        {u"Connection timed out after 30s"_s, kNoConnection},
        {u"The request TIMED OUT"_s, kNoConnection},
        {u"TLS handshake failed"_s, u"Nao foi possivel conectar com seguranca. Tente de novo."_s},
        {u"Certificate verify failed"_s,
         u"Nao foi possivel conectar com seguranca. Tente de novo."_s},
        {u"Missing Session Token header"_s, kSessionExpired},
        {u"Erro: token_required no cabecalho"_s, kSessionExpired},
        {u"Erro: invalid_token recebido"_s, kSessionExpired},
        {u"Sua sessao expirou"_s, kSessionExpired},
        {u"MachineId ausente"_s,
         u"Nao foi possivel identificar este aparelho. Feche o app e abra de novo."_s},
        {u"Campo machine_id vazio"_s,
         u"Nao foi possivel identificar este aparelho. Feche o app e abra de novo."_s},
        {u"Sem machine id"_s,
         u"Nao foi possivel identificar este aparelho. Feche o app e abra de novo."_s},
        {u"Falha no Postgres"_s,
         u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
        {u"psycopg2.OperationalError"_s,
         u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
        {u"SQLSTATE 23505"_s,
         u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
        {u"Payload fora do formato"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
        {u"Permission denied"_s, u"Voce nao tem permissao para esta acao."_s},
        {u"Erro: permissao_negada para o perfil"_s, u"Voce nao tem permissao para esta acao."_s},
        {u"Forbidden by policy"_s, u"Voce nao tem permissao para esta acao."_s},
        {u"Comando ESC/POS rejeitado"_s, printer},
        {u"Spooler parado"_s, printer},
        {u"Envio RAW via porta 9100"_s, printer},
        {u"Bytes ESC sem resposta"_s, printer},
        {u"Impressao termica requer impressora padrao"_s, printer},
        {u"Nao deu para geocodificar o endereco"_s,
         u"Nao foi possivel localizar o endereco no mapa."_s},
        {u"Geocode sem resultado"_s, u"Nao foi possivel localizar o endereco no mapa."_s},
        {u"HTTP 502 Bad Gateway"_s, kTalkFailed},
    };
    // None of the expected sentences is kCaller or the input itself, so a phrase that stops
    // matching fails here whether the text then falls back or is shown as it stands.
    for (const TextCase &c : cases)
        EXPECT_EQ(userFacingError(c.input, kCaller), c.expected) << c.input.toStdString();
}

// Each mixed input holds phrases of two rows, and the upper row has to win. Moving a row changes
// what users see: "geocode via http failed" would speak of the connection to the system instead of
// the address if the http row came first.
TEST(UserFacingErrorTextTest, EarlierPhraseRowWins) {
    const std::vector<TextCase> cases = {
        // connection before certificate, certificate before session, and so on down.
        {u"handshake aborted: connection refused"_s, kNoConnection},
        {u"certificate for session token endpoint"_s,
         u"Nao foi possivel conectar com seguranca. Tente de novo."_s},
        {u"session token lost, machine id unknown"_s, kSessionExpired},
        {u"machine id rejected by psycopg"_s,
         u"Nao foi possivel identificar este aparelho. Feche o app e abra de novo."_s},
        {u"sqlstate: permission denied"_s,
         u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
        {u"payload forbidden"_s, u"Dados incompletos ou invalidos. Tente de novo."_s},
        {u"forbidden spooler access"_s, u"Voce nao tem permissao para esta acao."_s},
        {u"spooler could not geocode"_s,
         u"Nao foi possivel imprimir. Confira se a impressora esta ligada e configurada."_s},
        {u"geocode via http failed"_s, u"Nao foi possivel localizar o endereco no mapa."_s},
        // Both words are needed for the session row.
        {u"Sessao encerrada pelo gerente."_s, u"Sessao encerrada pelo gerente."_s},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(userFacingError(c.input, kCaller), c.expected) << c.input.toStdString();
}

// The lookup of the whole text runs before the search for phrases. When the text is nothing but
// the code, the table answers; inside a longer text the same word is a phrase and gives the
// expired session sentence.
TEST(UserFacingErrorTextTest, InvalidTokenAloneIsTheCodeInsideATextIsThePhrase) {
    EXPECT_EQ(userFacingError(u"invalid_token"_s), u"Sessao invalida. Faca login de novo."_s);
    EXPECT_EQ(userFacingError(u"Request rejected: invalid_token for user"_s), kSessionExpired);
}

// A number counts as a status when it stands as a whole word in the error range and beside a word
// such as "Erro", "Falha" or "statusCode". So "Erro 404" matches, while 303 and 1503 leave their
// texts unchanged.
TEST(UserFacingErrorTextTest, StatusNumbersAndBareCodes) {
    const std::vector<TextCase> cases = {
        {u"Request failed with statusCode 500"_s, kTalkFailed},
        {u"STATUSCODE=409"_s, kTalkFailed},
        {u"Falha 503 no servidor"_s, kTalkFailed},
        {u"Erro 404 ao buscar"_s, kTalkFailed},
        // A number alone, or one that is not a whole word, is not a status.
        {u"Pedido 503 registrado."_s, u"Pedido 503 registrado."_s},
        {u"Erro 1503 no lote."_s, u"Erro 1503 no lote."_s},
        {u"Erro 303 no lote."_s, u"Erro 303 no lote."_s},
        {u"mystatuscode esta ok"_s, u"mystatuscode esta ok"_s},
        // Unknown bare codes never reach the user.
        {u"algum_codigo_novo"_s, kCaller},
        {u"desconhecido"_s, kCaller},
        {u"409"_s, kCaller},
    };
    // The last three inputs are single words. With no table row they cannot be told from internal
    // codes, so the caller's text replaces them, whereas ordinary sentences of several words pass
    // through.
    for (const TextCase &c : cases)
        EXPECT_EQ(userFacingError(c.input, kCaller), c.expected) << c.input.toStdString();
}

// Three sorts of text end at the caller's sentence: those with marks of program errors or JSON,
// those with nothing left after blanks and prefixes are removed, and those over the length limit.
TEST(UserFacingErrorTextTest, TechnicalTextsGiveTheFallback) {
    const std::vector<QString> technical = {
        u"FormatException: Unexpected character"_s,
        u"RangeError: at index 3"_s,
        u"Null check operator used on a null value"_s,
        u"Traceback (most recent call last): File x"_s,
        u"Resposta {\"ok\":false}"_s,
        u"Falha interna ApiFailure aninhada"_s,
        u"StackOverflow detectado"_s,
        u"   "_s,
        u"ApiFailure [bad response]: "_s,
        friendlyOfLength(181),
    };
    for (const QString &text : technical)
        EXPECT_EQ(userFacingError(text, kCaller), kCaller) << text.toStdString();
    // With no text from the caller the same input ends at the default sentence.
    EXPECT_EQ(userFacingError(u"FormatException: x"_s), kFallback);
}

// The limit is inclusive: 180 characters are shown and 181 are not. It applies alike to a plain
// text and to the message of a response body.
TEST(UserFacingErrorTextTest, FriendlyTextUpTo180CharactersIsShown) {
    const QString at180 = friendlyOfLength(180);
    ASSERT_EQ(at180.size(), 180);
    EXPECT_EQ(userFacingError(at180, kCaller), at180);
    EXPECT_EQ(userFacingError(friendlyOfLength(181), kCaller), kCaller);
    EXPECT_EQ(userFacingApiBody(QJsonObject{{u"message"_s, at180}}), at180);
    EXPECT_EQ(userFacingApiBody(QJsonObject{{u"message"_s, friendlyOfLength(181)}}), kFallback);
}

// Prefixes are removed one after another and in any case, so "StateError: Bad state: " loses both
// parts. Blanks around the prefix and the sentence go as well.
TEST(UserFacingErrorTextTest, TypePrefixesAreStripped) {
    const QString sentence = u"Cliente sem limite de credito."_s;
    const std::vector<QString> inputs = {
        u"Exception: "_s + sentence,
        u"Exception:"_s + sentence,
        u"StateError: Bad state: "_s + sentence,
        u"BAD STATE: "_s + sentence,
        u"ApiFailure [unknown]: "_s + sentence,
        u"  Exception:   "_s + sentence + u"  "_s,
    };
    for (const QString &input : inputs)
        EXPECT_EQ(userFacingError(input, kCaller), sentence) << input.toStdString();
    // A code behind a prefix is still a code.
    EXPECT_EQ(userFacingError(u"Exception: caixa_fechado"_s), u"Abra o caixa antes de continuar."_s);
}

TEST(UserFacingErrorTextTest, EveryUserTextIsShownAsItIs) {
    // Sentences already meant for the user come back unchanged, so converting twice is harmless.
    std::vector<QString> texts = {kFallback, kTalkFailed, u"Operacao cancelada."_s,
                                  u"Nao foi possivel conectar com seguranca. Tente de novo."_s,
                                  u"Nao foi possivel localizar o endereco no mapa."_s,
                                  u"Nao foi possivel imprimir. Confira se a impressora esta "
                                  u"ligada e configurada."_s};
    // The table's own sentences are added because they speak of sessions, permissions and payment
    // and could run into a phrase row. A converted text may be converted again, for example when a
    // sanitised failure is shown, and must not change on the way.
    for (const TextCase &row : kCodeTable)
        texts.push_back(row.expected);
    for (const QString &text : texts)
        EXPECT_EQ(userFacingError(text, kCaller), text) << text.toStdString();
}

// One value of each accepted type goes in, and the result must follow the same text rules
// whichever overload takes it. Values that hold no text end at the caller's sentence.
TEST(UserFacingErrorValueTest, NullsExceptionsAndJsonValues) {
    EXPECT_EQ(userFacingError(std::nullopt), kFallback);
    EXPECT_EQ(userFacingError(std::nullopt, kCaller), kCaller);
    // An empty pointer has to be caught before it is rethrown to look inside, because
    // std::rethrow_exception on a null pointer is undefined behaviour.
    EXPECT_EQ(userFacingError(std::exception_ptr(), kCaller), kCaller);
    EXPECT_EQ(userFacingError(QJsonValue(), kCaller), kCaller);
    EXPECT_EQ(userFacingError(QJsonValue(QJsonValue::Undefined), kCaller), kCaller);
    EXPECT_EQ(userFacingError(QString(), kCaller), kCaller);

    EXPECT_EQ(userFacingError(UserFacingException(u"Pedido bloqueado pelo financeiro."_s), kCaller),
              u"Pedido bloqueado pelo financeiro."_s);
    EXPECT_EQ(userFacingError(StateError(u"Caixa nao aberto."_s), kCaller), u"Caixa nao aberto."_s);
    EXPECT_EQ(userFacingError(SocketError(u"Connection refused"_s), kCaller), kNoConnection);
    // The what() text of a standard exception is judged like any other: a technical one gives the
    // caller's sentence, a readable one is shown.
    EXPECT_EQ(userFacingError(std::runtime_error("FormatException: bad digit"), kCaller), kCaller);
    EXPECT_EQ(userFacingError(std::runtime_error("Estoque bloqueado."), kCaller),
              u"Estoque bloqueado."_s);

    // The inner exception is recovered with its type, and its text needs no capital or full stop
    // to be shown; two ordinary words are enough.
    EXPECT_EQ(userFacingError(std::make_exception_ptr(StateError(u"sem saldo"_s)), kCaller),
              u"sem saldo"_s);
    // A thrown int is not a std::exception and has no text to read, so the conversion must survive
    // it and use the caller's sentence.
    EXPECT_EQ(userFacingError(std::make_exception_ptr(42), kCaller), kCaller);
    EXPECT_EQ(userFacingError(std::make_exception_ptr(failureOf(ApiFailureKind::cancel)), kCaller),
              u"Operacao cancelada."_s);
    // A failure seen only as a std::exception still takes the failure's path.
    const ApiFailure timeout = failureOf(ApiFailureKind::receiveTimeout);
    // The cast selects the overload for std::exception, so the failure has to be recognised by its
    // run-time type. Otherwise the kind would be lost and the connection sentence with it.
    EXPECT_EQ(userFacingError(static_cast<const std::exception &>(timeout), kCaller), kNoConnection);

    EXPECT_EQ(userFacingError(QJsonValue(u"caixa_ja_aberto"_s), kCaller), u"O caixa ja esta aberto."_s);
    // A bare JSON number is not taken for an HTTP status, not even 500.
    EXPECT_EQ(userFacingError(QJsonValue(500), kCaller), kCaller);
    EXPECT_EQ(userFacingError("network_error", kCaller), kNoConnection);
}

// An object is treated as a response body whether it is passed directly or wrapped in a
// QJsonValue. It can answer through "erro" or "mensagem", and if it holds nothing usable the
// caller's text remains.
TEST(UserFacingErrorValueTest, MapsGoThroughTheBodyRules) {
    EXPECT_EQ(userFacingError(QJsonObject{{u"erro"_s, u"caixa_fechado"_s}}, kCaller),
              u"Abra o caixa antes de continuar."_s);
    EXPECT_EQ(userFacingError(QJsonValue(QJsonObject{{u"mensagem"_s, u"Cliente inativo."_s}}), kCaller),
              u"Cliente inativo."_s);
    // Nothing usable in the map: the caller's text.
    EXPECT_EQ(userFacingError(QJsonObject{{u"ok"_s, false}}, kCaller), kCaller);
    EXPECT_EQ(userFacingError(QJsonObject{}, kCaller), kCaller);
}

// No value means the body held no text at all, which lets the failure rules go on to the message
// and the kind. kFallback is different: the body did say something, but nothing that can be shown.
TEST(UserFacingApiBodyTest, BodyCases) {
    const QString closed = u"Abra o caixa antes de continuar."_s;
    const QString tooMany = u"Muitas tentativas. Aguarde e tente de novo."_s;
    // The name is printed when a case fails, since all cases share one check. An empty expected
    // value stands for a body that gives no answer.
    struct BodyCase {
        const char *name;
        QJsonObject body;
        std::optional<QString> expected;
    };
    // A readable message wins over the code beside it, so "Placa ja cadastrada." is kept although
    // "duplicado" has its own sentence. Generic or technical messages give way to a known code.
    // "Too many requests" shows both sides: with rate_limited the table's sentence is used, alone
    // it is shown as it came because there is nothing better.
    const std::vector<BodyCase> cases = {
        {"empty body", QJsonObject{}, std::nullopt},
        {"only blanks", QJsonObject{{u"message"_s, u"  "_s}, {u"error"_s, u""_s}}, std::nullopt},
        {"error code without message", QJsonObject{{u"error"_s, u"caixa_fechado"_s}}, closed},
        {"erro code without message", QJsonObject{{u"erro"_s, u"caixa_fechado"_s}}, closed},
        {"unknown code without message", QJsonObject{{u"error"_s, u"nova_regra_x"_s}}, kFallback},
        {"friendly error text without message",
         QJsonObject{{u"error"_s, u"Cliente bloqueado."_s}}, u"Cliente bloqueado."_s},
        {"friendly message kept",
         QJsonObject{{u"message"_s, u"Placa ja cadastrada."_s}, {u"error"_s, u"duplicado"_s}},
         u"Placa ja cadastrada."_s},
        {"mensagem used when message is null",
         QJsonObject{{u"message"_s, QJsonValue()}, {u"mensagem"_s, u"Placa ja cadastrada."_s}},
         u"Placa ja cadastrada."_s},
        {"message is a code", QJsonObject{{u"message"_s, u"invalid_token"_s}},
         u"Sessao invalida. Faca login de novo."_s},
        {"gateway message is a table code",
         QJsonObject{{u"message"_s, u"Session token is mandatory"_s}}, kSessionExpired},
        {"too many requests with its code",
         QJsonObject{{u"message"_s, u"Too many requests"_s}, {u"error"_s, u"rate_limited"_s}},
         tooMany},
        {"too many requests alone", QJsonObject{{u"message"_s, u"Too many requests"_s}},
         u"Too many requests"_s},
        {"not authorized defers to the code",
         QJsonObject{{u"message"_s, u"User is not authorized"_s}, {u"error"_s, u"forbidden"_s}},
         u"Voce nao tem permissao para esta acao."_s},
        {"mandatory field defers to the code",
         QJsonObject{{u"message"_s, u"Field valor is mandatory"_s},
                     {u"error"_s, u"valor_invalido"_s}},
         u"Valor invalido."_s},
        {"stack trace message, known code",
         QJsonObject{{u"message"_s, u"Traceback (most recent call last): ..."_s},
                     {u"error"_s, u"internal"_s}},
         u"Erro interno. Tente de novo; se continuar, fale com o suporte."_s},
        {"stack trace message, no code",
         QJsonObject{{u"message"_s, u"Traceback (most recent call last): ..."_s}}, kFallback},
        {"message with a phrase",
         QJsonObject{{u"message"_s, u"psycopg2.errors.UniqueViolation: {detail}"_s}},
         u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s},
    };
    // The optionals are compared directly, so a missing answer and a default sentence count as
    // different results.
    for (const BodyCase &c : cases)
        EXPECT_EQ(userFacingApiBody(c.body), c.expected) << c.name;
}

// The body is asked before anything else in the failure, because it is the service's own account
// of what went wrong. It can be an object with a code, an object with a message, or a plain
// string.
TEST(UserFacingErrorFailureTest, BodyOfTheResponseComesFirst) {
    const ApiFailure closed = failureOf(
        ApiFailureKind::badResponse, {},
        responseWith(409, QJsonObject{{u"error"_s, u"caixa_fechado"_s}}));
    EXPECT_EQ(userFacingError(closed, kCaller), u"Abra o caixa antes de continuar."_s);

    // The failure's own message would give the connection sentence, so this result proves that the
    // body is read first.
    const ApiFailure friendly = failureOf(
        ApiFailureKind::badResponse, u"Connection refused"_s,
        responseWith(422, QJsonObject{{u"message"_s, u"CPF ja cadastrado."_s}}));
    EXPECT_EQ(userFacingError(friendly, kCaller), u"CPF ja cadastrado."_s);

    // A body that is a plain string goes through the text rules, where the word "postgres" selects
    // the sentence.
    const ApiFailure textBody =
        failureOf(ApiFailureKind::badResponse, {}, responseWith(503, QJsonValue(u"Service busy: postgres"_s)));
    EXPECT_EQ(userFacingError(textBody, kCaller),
              u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s);
}

TEST(UserFacingErrorFailureTest, LongHtmlBodyGivesTheDefaultFallbackNotTheCallers) {
    QString html = u"<html><head><title>502 Bad Gateway</title></head><body><center>"
                   u"<h1>502 Bad Gateway</h1></center><hr><center>nginx</center>"_s;
    // Pads the page until it passes 200 characters, beyond the 180 that a readable text may have.
    // A very short HTML body is used in the test that sanitises twice.
    while (html.size() <= 200)
        html += u"<!-- padding that makes the page long -->"_s;
    html += u"</body></html>"_s;
    const ApiFailure failure =
        failureOf(ApiFailureKind::badResponse, {}, responseWith(502, QJsonValue(html)));
    EXPECT_EQ(userFacingError(failure, kCaller), kFallback);
}

// Each kind is tried three times: with no answer and no message, with a null body, and with a
// message that is only data. The outcome must be the same each time.
TEST(UserFacingErrorFailureTest, KindDecidesWhenBodyAndMessageSayNothing) {
    // Timeouts and connection errors share one sentence, while a bad certificate and a cancelled
    // request have their own. badResponse and unknown say nothing a user could act on, so the
    // caller's text is used.
    const std::vector<std::pair<ApiFailureKind, QString>> cases = {
        {ApiFailureKind::connectionTimeout, kNoConnection},
        {ApiFailureKind::sendTimeout, kNoConnection},
        {ApiFailureKind::receiveTimeout, kNoConnection},
        {ApiFailureKind::connectionError, kNoConnection},
        {ApiFailureKind::badCertificate, u"Nao foi possivel conectar com seguranca. Tente de novo."_s},
        {ApiFailureKind::cancel, u"Operacao cancelada."_s},
        {ApiFailureKind::badResponse, kCaller},
        {ApiFailureKind::unknown, kCaller},
    };
    for (const auto &[kind, expected] : cases) {
        // Names the kind in the output of a failed check, which the shared lines of the loop would
        // not show.
        SCOPED_TRACE(apiFailureKindName(kind).toStdString());
        EXPECT_EQ(userFacingError(failureOf(kind), kCaller), expected);
        // The same with an answer whose body is empty, and with a message that is no sentence.
        EXPECT_EQ(userFacingError(failureOf(kind, {}, responseWith(500, QJsonValue())), kCaller),
                  expected);
        // The braces mark this message as data, so it is passed over and the kind answers. Compare
        // the "FormatException: x" message in MessageRules, which stops at the caller's text
        // instead.
        EXPECT_EQ(userFacingError(failureOf(kind, u"{\"trace\":1}"_s), kCaller), expected);
    }
}

// The table has a sentence for the code "timeout" saying that the operation took too long. A
// request that timed out must not reach it through its kind or its inner error; it gives the
// connection sentence.
TEST(UserFacingErrorFailureTest, TimeoutNeverSaysTheOperationTookTooLong) {
    const ApiFailure timeout = failureOf(ApiFailureKind::connectionTimeout, {}, std::nullopt,
                                         std::make_exception_ptr(SocketError(u"Operation timeout"_s)));
    EXPECT_EQ(userFacingError(timeout), kNoConnection);
    // A message of blanks counts as no message, so the kind still decides.
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::receiveTimeout, u"   "_s)), kNoConnection);
}

// The message is looked at after the body and before the kind. Even a cancelled request speaks of
// the connection if its message holds the code network_error.
TEST(UserFacingErrorFailureTest, MessageRules) {
    // A message that converts to a user text wins over the kind.
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::cancel, u"network_error"_s), kCaller),
              kNoConnection);
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::unknown, u"Exception: Lote fechado."_s), kCaller),
              u"Lote fechado."_s);
    // A readable message that still ends at the fallback keeps the fallback.
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::connectionError, u"FormatException: x"_s),
                              kCaller),
              kCaller);
}

// badResponse and unknown carry no reason of their own, so for them the inner error is tried
// before the caller's text is used.
TEST(UserFacingErrorFailureTest, InnerErrorOfBadResponseOrUnknown) {
    const auto inner = std::make_exception_ptr(StateError(u"Balanca sem leitura estavel."_s));
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::unknown, {}, std::nullopt, inner), kCaller),
              u"Balanca sem leitura estavel."_s);
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::badResponse, {}, std::nullopt, inner), kCaller),
              u"Balanca sem leitura estavel."_s);
    // Other kinds answer by their kind, whatever the inner error.
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::cancel, {}, std::nullopt, inner), kCaller),
              u"Operacao cancelada."_s);
    // An inner failure of the client is not followed: its text form is no sentence.
    const auto nested = std::make_exception_ptr(
        failureOf(ApiFailureKind::unknown, u"Lote fechado."_s));
    EXPECT_EQ(userFacingError(failureOf(ApiFailureKind::unknown, {}, std::nullopt, nested), kCaller),
              kCaller);
}

// A failure that already has an inner error keeps exactly that one, and of the checked parts only
// the message differs afterwards.
TEST(UserFacingSanitizeTest, RewritesTheMessageAndKeepsEverythingElse) {
    const auto socket = std::make_exception_ptr(SocketError(u"Connection refused"_s));
    ApiFailure failure = failureOf(ApiFailureKind::connectionError, {}, std::nullopt, socket);
    // Set by hand because failureOf has no parameter for it; the test then sees that the trace is
    // carried over.
    failure.stackTrace = u"#0 HttpClient::fetch"_s;

    const ApiFailure sanitized = sanitizeHttpException(failure);
    EXPECT_EQ(sanitized.message, kNoConnection);
    EXPECT_EQ(sanitized.kind, ApiFailureKind::connectionError);
    EXPECT_EQ(sanitized.request.method, u"POST"_s);
    EXPECT_EQ(sanitized.request.path, u"/api/pedidos"_s);
    EXPECT_FALSE(sanitized.response.has_value());
    EXPECT_EQ(sanitized.stackTrace, failure.stackTrace);
    // Two exception pointers are equal when they refer to the same exception object, so this
    // checks that the inner error was passed on and not wrapped or rebuilt.
    EXPECT_EQ(sanitized.cause, socket);
}

// When there is no inner error to keep, the failure as it was before the rewrite takes that place,
// so a log can still reach the details behind the sentence.
TEST(UserFacingSanitizeTest, FailureWithoutInnerErrorKeepsTheOriginalAsInner) {
    const ApiFailure failure = failureOf(
        ApiFailureKind::badResponse, {},
        responseWith(409, QJsonObject{{u"error"_s, u"caixa_fechado"_s}}));
    const ApiFailure sanitized = sanitizeHttpException(failure);
    EXPECT_EQ(sanitized.message, u"Abra o caixa antes de continuar."_s);
    EXPECT_EQ(sanitized.kind, ApiFailureKind::badResponse);
    ASSERT_TRUE(sanitized.response.has_value());
    EXPECT_EQ(sanitized.response->statusCode, 409);
    EXPECT_EQ(sanitized.statusCode(), 409);
    // Must stop the test here if it fails, because rethrowing a null pointer below is undefined
    // behaviour.
    ASSERT_TRUE(sanitized.cause);
    try {
        // An exception pointer cannot be read directly; rethrowing it and catching by type shows
        // both what it holds and which type it has.
        std::rethrow_exception(sanitized.cause);
    } catch (const ApiFailure &original) {
        // The empty message proves that this is the failure from before the rewrite, not a copy
        // that already has the new sentence.
        EXPECT_TRUE(original.message.isEmpty());
        EXPECT_EQ(original.statusCode(), 409);
    } catch (...) {
        ADD_FAILURE() << "inner error is not the original failure";
    }
}

TEST(UserFacingSanitizeTest, SanitisingTwiceChangesNothing) {
    // The failures take different routes to their sentence: a code in the body, the kind alone,
    // nothing at all, a short HTML body, and a technical message. None has an inner error, so the
    // first pass has to supply one for each.
    const std::vector<ApiFailure> failures = {
        failureOf(ApiFailureKind::badResponse, {},
                  responseWith(409, QJsonObject{{u"error"_s, u"caixa_fechado"_s}})),
        failureOf(ApiFailureKind::receiveTimeout),
        failureOf(ApiFailureKind::unknown),
        failureOf(ApiFailureKind::badResponse, {}, responseWith(502, QJsonValue(u"<html>"_s))),
        failureOf(ApiFailureKind::unknown, u"Traceback: {x}"_s),
    };
    for (const ApiFailure &failure : failures) {
        SCOPED_TRACE(failure.toString().toStdString());
        const ApiFailure once = sanitizeHttpException(failure);
        // The second pass starts from a failure that now has a message and an inner error. Its
        // message must convert to itself, and its inner error, being a failure of the client, must
        // not be followed.
        const ApiFailure twice = sanitizeHttpException(once);
        EXPECT_EQ(twice.message, once.message);
        // Showing the sanitised failure gives the stored sentence, so code that reads message and
        // code that converts the failure agree.
        EXPECT_EQ(userFacingError(once), once.message);
        // Not wrapped again: the inner error is the one from the first pass.
        EXPECT_EQ(twice.cause, once.cause);
        EXPECT_EQ(twice.kind, once.kind);
    }
}
