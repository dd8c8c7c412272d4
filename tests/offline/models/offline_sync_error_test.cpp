/*
 * Checks how a failed sending of an offline order is sorted into a kind and turned into the
 * Portuguese text and hints shown to the user. Failures come in by three ways: a stored text
 * through classifyMessage and humanizeStored, a caught exception through fromException, and
 * validationFailure, which takes a bare message. Most tests run a table of cases, where the rows
 * that match several rules fix which rule wins. Texts and hints are compared to the letter,
 * accents included, so a change of wording or of rule order has to be made here as well.
 */
#include "offline/models/offline_sync_error.h"

#include "core/http/api_failure.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace qv {
namespace {

using K = OfflineSyncErrorKind;

// Expected for a stored status 500 whose body says just "internal". A 500 that arrives as an
// exception without a body has a different text, spelled out in its own row further down, so the
// two can't be merged.
const QString kInternalText = QStringLiteral(
    "Não foi possível registrar este pedido agora. Verifique se o fornecedor e os materiais ainda existem no "
    "cadastro e tente novamente.");
// Shared by the stored texts and the client failures: a timeout has to read the same whether it is
// told by words or by the failure's kind.
const QString kTimeoutText =
    QStringLiteral("A conexão demorou demais. Verifique sua internet e tente enviar de novo.");
// Spelled without accents, unlike its neighbours. The comparison is exact, so adding the accents
// here alone would fail the rows that use it.
const QString kOfflineText = QStringLiteral("Nao foi possivel conectar. Verifique sua internet.");
const QString kDuplicateOrderText =
    QStringLiteral("Este pedido parece já ter sido enviado online. Você pode tentar novamente ou pular este pedido.");

// Stored texts (no error object): the kind and the text shown for them.
TEST(OfflineSyncErrorClassification, StoredTextsReadAsTheirKindAndUserText) {
    // The two sides of the length limit: 220 characters are shown whole, while 221 without a space
    // to break at come out as three dots alone.
    const QString long220(220, QLatin1Char('x'));
    const QString long221(221, QLatin1Char('x'));
    struct Case {
        QString text;
        K kind;
        // Empty means that the row checks the kind alone, as for "HTTP 428 confirme".
        QString shown;
    };
    // Several rows hold words of more than one rule, and the kind they expect fixes the
    // precedence. "HTTP 500: material inativo: Cobre" is a serverError because of the status,
    // though its text still speaks of the material. Without a status, "material_id 12 não
    // encontrado" is a validation. "Chave PIX duplicada" stays paymentPushFailed, since a repeated
    // key is not told as a repeated document.
    const QList<Case> cases = {
        {QStringLiteral("HTTP 500: {\"error\":\"internal\"}"), K::serverError, kInternalText},
        {QStringLiteral("internal"), K::unknown, QStringLiteral("internal")},
        {QStringLiteral("The request took longer than 30s"), K::networkTimeout, kTimeoutText},
        {QStringLiteral("Request aborted"), K::networkTimeout, kTimeoutText},
        {QStringLiteral("Failed host lookup: api.quarvex"), K::networkOffline, kOfflineText},
        {QStringLiteral("Network is unreachable"), K::networkOffline, kOfflineText},
        // The duplicate words win over "cpf".
        {QStringLiteral("Documento CPF já cadastrado"), K::paymentDocumentDuplicate,
         QStringLiteral("O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.")},
        {QStringLiteral("Documento obrigatório"), K::paymentDocumentMissing,
         QStringLiteral("O cadastro PIX/conta está sem documento valido. Complete o cadastro ou envie o pedido sem "
                        "vincular pagamento.")},
        {QStringLiteral("Cadastro semelhante encontrado"), K::paymentSuspectDuplicate,
         QStringLiteral("Encontramos um cadastro muito parecido no sistema online. Você pode continuar criando um "
                        "cadastro novo (com confirmação), usar o cadastro existente ou corrigir os dados.")},
        {QStringLiteral("HTTP 428 confirme"), K::paymentSuspectDuplicate, {}},
        {QStringLiteral("Chave PIX duplicada"), K::paymentPushFailed,
         QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online.")},
        {QStringLiteral("Erro no pagamento"), K::paymentPushFailed, {}},
        // 409 in either phrase and any case.
        {QStringLiteral("HTTP 409 conflito"), K::orderDuplicate, kDuplicateOrderText},
        {QStringLiteral("Response STATUS CODE OF 409"), K::orderDuplicate, kDuplicateOrderText},
        {QStringLiteral("Pedido já existe"), K::orderDuplicate, kDuplicateOrderText},
        {QStringLiteral("fornecedor inválido"), K::validation, QStringLiteral("fornecedor inválido")},
        {QStringLiteral("material_id 12 não encontrado"), K::validation, QStringLiteral("material_id 12 não encontrado")},
        // A status 500 comes before the material rules, and its texts are the order's.
        {QStringLiteral("HTTP 500: material inativo: Cobre"), K::serverError,
         QStringLiteral("Um material deste pedido está inativo no cadastro online. Ative o material ou remova o item "
                        "antes de enviar.")},
        {QStringLiteral("HTTP 500: material_id 9 nao encontrado"), K::serverError,
         QStringLiteral("Um material deste pedido não existe mais no cadastro online. Revise os itens do pedido "
                        "offline.")},
        {QStringLiteral("HTTP 500: duplicate key value"), K::serverError,
         QStringLiteral("Este pedido parece já ter sido registrado no sistema.")},
        {QStringLiteral("HTTP 500: Saldo bloqueado"), K::serverError, QStringLiteral("Saldo bloqueado")},
        {QStringLiteral("Algo inesperado"), K::unknown, QStringLiteral("Algo inesperado")},
        {long220, K::unknown, long220},
        {long221, K::unknown, QStringLiteral("...")},
        {QStringLiteral("  Algo inesperado  "), K::unknown, QStringLiteral("Algo inesperado")},
    };
    for (const Case &c : cases) {
        // Cut to 60 characters to keep the trace short. The 220 and 221 character rows therefore
        // show the same trace, and a failure there is told apart by the compared values.
        SCOPED_TRACE(c.text.left(60).toStdString());
        // The text is trimmed here by the test, while humanizeStored below gets it raw. The last
        // row, with spaces on both ends, thus proves that humanizeStored trims by itself.
        EXPECT_EQ(OfflineSyncErrorInfo::classifyMessage(c.text.trimmed()), c.kind);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(OfflineSyncErrorInfo::humanizeStored(c.text), c.shown);
        }
    }
    // No stored text and one of blanks alone both give an empty text, not a general error message.
    // QString's comparison treats null and empty as equal, so either would pass.
    EXPECT_EQ(OfflineSyncErrorInfo::humanizeStored(std::nullopt), QString());
    EXPECT_EQ(OfflineSyncErrorInfo::humanizeStored(QStringLiteral("   ")), QString());
}

// Builds a failure of the HTTP client as fromException receives it, wrapped in an exception_ptr.
// Without a status the failure has no response, so its kind is all there is to go by. The body
// counts only together with a status, and is left undefined when the service gave no reason.
std::exception_ptr clientFailure(ApiFailureKind kind, std::optional<int> status = std::nullopt,
                                 QJsonValue body = QJsonValue::Undefined) {
    HttpRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/api/orders");
    // Stays empty for a timeout or a lost connection, which is how these differ from a badResponse
    // with a status.
    std::optional<HttpResponse> response;
    if (status) {
        response.emplace();
        response->request = request;
        response->statusCode = *status;
        response->data = body;
    }
    // The failure's own message is left empty, so the expected texts can come only from the kind,
    // the status or the body.
    return std::make_exception_ptr(ApiFailure(kind, request, QString(), response));
}

// Failures of the HTTP client: the status and kind reach the rules, and the
// status adds its hint.
TEST(OfflineSyncErrorClassification, ClientFailuresGiveKindTextAndHints) {
    struct Case {
        const char *name;
        std::exception_ptr error;
        K kind;
        QString message;  // empty: not checked
        // Compared whole and in order. An empty list means that no hint may be given, not that the
        // check is skipped.
        QStringList hints;
    };
    const QString retryHint = QStringLiteral(
        "Se continuar falhando, tente enviar sem PIX/conta ou pule este pedido e avise o suporte com data e valor.");
    // Kind and hint are decided apart: 503 stays unknown and yet gets the same retry hint as 500.
    // For the inactive material the body's words make it a validation, but the status still adds
    // its hint first and the material's hint follows.
    const QList<Case> cases = {
        {"timeout", clientFailure(ApiFailureKind::receiveTimeout), K::networkTimeout, kTimeoutText, {}},
        {"no connection", clientFailure(ApiFailureKind::connectionError), K::networkOffline, kOfflineText, {}},
        {"400 without text", clientFailure(ApiFailureKind::badResponse, 400), K::unknown,
         QStringLiteral("Algum dado do pedido ou do cadastro PIX/conta está inválido. Revise as informacoes ou envie "
                        "sem PIX/conta."),
         {QStringLiteral("Revise fornecedor, materiais e cadastro PIX/conta deste pedido.")}},
        {"409", clientFailure(ApiFailureKind::badResponse, 409), K::orderDuplicate, kDuplicateOrderText,
         {QStringLiteral("O sistema indicou conflito com um pedido ou dado já existente.")}},
        {"500 without text", clientFailure(ApiFailureKind::badResponse, 500), K::serverError,
         QStringLiteral("Não foi possível registrar este pedido agora. Verifique fornecedor e materiais ou tente enviar "
                        "sem PIX/conta."),
         {retryHint}},
        {"503 unknown", clientFailure(ApiFailureKind::badResponse, 503), K::unknown,
         QStringLiteral("Não foi possivel concluir o envio. Tente novamente em instantes."), {retryHint}},
        // The service's words name the kind before the status does.
        {"500 naming an inactive material",
         clientFailure(ApiFailureKind::badResponse, 500,
                       QJsonObject{{"message", "O material inativo Cobre não pode ser comprado."}}),
         K::validation, QStringLiteral("O material inativo Cobre não pode ser comprado."),
         {retryHint, QStringLiteral("Ative o material no cadastro online ou remova o item do pedido offline.")}},
        // Words that name no kind: the status decides.
        {"500 without words of a kind",
         clientFailure(ApiFailureKind::badResponse, 500, QJsonObject{{"message", "Saldo bloqueado"}}), K::serverError,
         QStringLiteral("Saldo bloqueado"), {retryHint}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(c.error);
        // The name is added to the output so that a failed check tells the kind in words.
        EXPECT_EQ(info.kind, c.kind) << offlineSyncErrorKindName(info.kind).toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(info.message, c.message);
        }
        EXPECT_EQ(info.hints, c.hints);
        // None of these failures comes from a payee record, so there must be nothing similar to
        // offer and no existing payee to link.
        EXPECT_TRUE(info.similar.isEmpty());
        EXPECT_FALSE(info.existingUsuarioId.has_value());
    }
}

// A refusal that brings the service's reason keeps it: the kind by its words
// first, its words shown and stored when the kind has no text of its own.
TEST(OfflineSyncErrorClassification, RefusalsWithAReasonAreToldByTheServicesWords) {
    struct Case {
        const char *name;
        std::exception_ptr error;
        K kind;
        QString message;
    };
    const QString stock = QStringLiteral("Estoque insuficiente para o material Cobre");
    const QString quantity = QStringLiteral("Quantidade deve ser maior que zero");
    // The reason is read from "error" as well as from "message". The out of stock and quantity
    // rows stay unknown and keep the service's words, while the duplicate document has a kind with
    // a text of its own, which replaces them.
    const QList<Case> cases = {
        {"422 out of stock", clientFailure(ApiFailureKind::badResponse, 422, QJsonObject{{"error", stock}}), K::unknown,
         stock},
        {"400 bad quantity", clientFailure(ApiFailureKind::badResponse, 400, QJsonObject{{"message", quantity}}),
         K::unknown, quantity},
        {"500 duplicate document",
         clientFailure(ApiFailureKind::badResponse, 500,
                       QJsonObject{{"error", "Documento ja cadastrado para outro beneficiario"}}),
         K::paymentDocumentDuplicate,
         QStringLiteral("O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.")},
        // No reason at all: the general texts stay.
        {"422 without a reason", clientFailure(ApiFailureKind::badResponse, 422), K::unknown,
         QStringLiteral("Não foi possivel concluir o envio. Tente novamente em instantes.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(c.error);
        EXPECT_EQ(info.kind, c.kind) << offlineSyncErrorKindName(info.kind).toStdString();
        // This message is then passed through humanizeStored, so a fixed text must survive being
        // read again: the one for a duplicate document has to come back unchanged, not as the text
        // of another rule.
        EXPECT_EQ(info.message, c.message);
        // The stored text reads back as the same words.
        EXPECT_EQ(OfflineSyncErrorInfo::humanizeStored(info.message), c.message);
    }
}

TEST(OfflineSyncErrorClassification, PlainErrorsLoseTheExceptionPrefixAndGiveMaterialAndSupplierHints) {
    struct Case {
        QString text;
        K kind;
        QString message;
        QStringList hints;
    };
    // With no status, the words alone decide both kind and hint. The first row also shows that
    // "Exception: " is dropped from the message.
    const QList<Case> cases = {
        {QStringLiteral("Exception: fornecedor invalido"), K::validation, QStringLiteral("fornecedor invalido"),
         {QStringLiteral("Selecione novamente o fornecedor no modo offline antes de enviar.")}},
        {QStringLiteral("material_id 4 nao encontrado"), K::validation, QStringLiteral("material_id 4 nao encontrado"),
         {QStringLiteral("Cadastre o material no sistema online antes de reenviar.")}},
        // Only the unaccented form adds the hint.
        {QStringLiteral("material_id 4 não encontrado"), K::validation, QStringLiteral("material_id 4 não encontrado"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // make_exception_ptr copies by static type, so the error is passed as a MessageError
        // itself; through a reference to a base class it would be sliced.
        const OfflineSyncErrorInfo info =
            OfflineSyncErrorInfo::fromException(std::make_exception_ptr(MessageError(c.text)));
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.message, c.message);
        EXPECT_EQ(info.hints, c.hints);
    }
}

TEST(OfflineSyncErrorClassification, PayeeFailuresKeepTheirKindAndMessageAndProposeALink) {
    OfflinePagamentoSyncException failure(K::paymentSuspectDuplicate, QStringLiteral("Cadastro de Ana é parecido."));
    // The detail becomes the single hint, without the blanks around it.
    failure.detail = QStringLiteral("  Confira o CPF da Ana.  ");
    // Gives seven candidates with the ids "41" to "47", written as strings.
    for (int id = 1; id <= 7; ++id) {
        failure.candidates.append(QJsonObject{{"id", QString::number(40 + id)}, {"nome", "Ana"}});
    }
    // Zero counts as no payee given, so the proposal falls to the first candidate: the string "41"
    // is read as the number 41.
    failure.existingUsuarioId = 0;
    failure.challengeId = QStringLiteral("ch-1");
    failure.codigoDesafio = QStringLiteral("4821");
    // The exception is copied at this point, so its fields must be set before; later changes to
    // failure would not reach info.
    const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(std::make_exception_ptr(failure));
    EXPECT_EQ(info.kind, K::paymentSuspectDuplicate);
    EXPECT_EQ(info.message, QStringLiteral("Cadastro de Ana é parecido."));
    EXPECT_EQ(info.hints, QStringList{QStringLiteral("Confira o CPF da Ana.")});
    // The candidates are handed on in full, not cut to a shorter list.
    EXPECT_EQ(info.similar.size(), 7);
    EXPECT_EQ(info.existingUsuarioId, std::optional<qint64>(41));
    EXPECT_EQ(info.challengeId, std::optional<QString>(QStringLiteral("ch-1")));
    EXPECT_EQ(info.codigoDesafio, std::optional<QString>(QStringLiteral("4821")));

    // A payee error's kind wins over words of its message; an id that does not read proposes nothing.
    OfflinePagamentoSyncException timeoutWords(K::paymentPushFailed, QStringLiteral("timeout ao enviar a chave"));
    timeoutWords.candidates = {QJsonObject{{"id", "abc"}}};
    const OfflineSyncErrorInfo second = OfflineSyncErrorInfo::fromException(std::make_exception_ptr(timeoutWords));
    EXPECT_EQ(second.kind, K::paymentPushFailed);
    EXPECT_EQ(second.message, QStringLiteral("timeout ao enviar a chave"));
    EXPECT_FALSE(second.existingUsuarioId.has_value());

    // A given existing payee stays.
    OfflinePagamentoSyncException named(K::paymentDocumentMissing, QStringLiteral("Sem documento."));
    named.existingUsuarioId = 88;
    // The candidate's id 41 is readable and would be proposed if 88 were not given, so this row
    // shows which of the two wins.
    named.candidates = {QJsonObject{{"id", 41}}};
    EXPECT_EQ(OfflineSyncErrorInfo::fromException(std::make_exception_ptr(named)).existingUsuarioId,
              std::optional<qint64>(88));
}

// There is no exception to sort here: the kind is fixed, the message is kept as given, and neither
// hints nor similar records are added.
TEST(OfflineSyncErrorClassification, FailuresOfTheOfflineCodeAreValidation) {
    const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::validationFailure(QStringLiteral("Pedido sem itens."));
    EXPECT_EQ(info.kind, K::validation);
    EXPECT_EQ(info.message, QStringLiteral("Pedido sem itens."));
    EXPECT_TRUE(info.hints.isEmpty());
    EXPECT_TRUE(info.similar.isEmpty());
}

}  // namespace
}  // namespace qv
