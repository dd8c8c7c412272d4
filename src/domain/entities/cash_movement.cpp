/*
 * Reads a cash movement from JSON, accepting several spellings for most fields, and writes it back
 * under a single spelling for each.
 */
#include "domain/entities/cash_movement.h"

#include "domain/entities/record_fields.h"

namespace qv {

CashMovement CashMovement::fromJson(const QJsonObject &map) {
    using namespace record_fields;
    CashMovement m;
    // The id stays a QJsonValue, so a number and a text can both be held, and toJson writes it
    // back in its own type.
    m.id = raw(map, {"id", "movementId", "codigo"});
    m.dateTime = text(map, {"dateTime", "data_hora", "timestamp"});
    m.type = text(map, {"type", "tipo_movimentacao", "movimento", "rawType"});
    m.value = real(map, {"value", "valor"});
    m.user = text(map, {"user", "usuario", "operador"});
    m.orderNumber = text(map, {"orderNumber", "numero_pedido", "numeroPedido", "pedido"});
    m.clientName = text(map, {"clientName", "nome_cliente", "nomeCliente", "cliente", "fornecedor"});
    m.orderKind = text(map, {"orderKind", "tipo_pedido", "tipoPedido"});
    const QString status = text(map, {"status"});
    // The text goes through a local first, because assigning an empty one directly would overwrite
    // the struct's default of "ATIVO".
    m.status = status.isEmpty() ? QStringLiteral("ATIVO") : status;
    const QString motivo = text(map, {"motivoEstorno", "motivo_estorno"});
    // An empty reason stays none, which toJson writes as null.
    if (!motivo.isEmpty()) {
        m.motivoEstorno = motivo;
    }
    m.idLancamentoOrigem = raw(map, {"idLancamentoOrigem", "id_lancamento_origem"});
    m.observacao = text(map, {"observacao", "observation"});
    m.podeEstornar = anyTrue(map, {"podeEstornar", "pode_estornar"});
    m.podeEditarObservacao = anyTrue(map, {"podeEditarObservacao", "pode_editar_observacao"});
    return m;
}

// Each key here is the first spelling that fromJson lists for its field, so the output can be read
// back; a key renamed in one method must be changed in the other.
QJsonObject CashMovement::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("dateTime"), dateTime},
        {QStringLiteral("type"), type},
        {QStringLiteral("value"), value},
        {QStringLiteral("user"), user},
        {QStringLiteral("orderNumber"), orderNumber},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("orderKind"), orderKind},
        {QStringLiteral("status"), status},
        {QStringLiteral("motivoEstorno"), motivoEstorno ? QJsonValue(*motivoEstorno) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("idLancamentoOrigem"), idLancamentoOrigem},
        {QStringLiteral("observacao"), observacao},
        {QStringLiteral("podeEstornar"), podeEstornar},
        {QStringLiteral("podeEditarObservacao"), podeEditarObservacao},
    };
}

}  // namespace qv
