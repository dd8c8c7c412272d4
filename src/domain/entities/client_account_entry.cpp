/*
 * Supplies the field lists and hashes for a client's current-account statement and the records
 * inside it. Each props() lists the fields in declaration order, and the matching qHash chains the
 * same fields, passing the result of one step as the seed of the next. Equality is the defaulted
 * memberwise comparison in the header, so a new field joins it by itself but must be added by hand
 * to props() and qHash.
 */
#include "domain/entities/client_account_entry.h"

#include "domain/entities/record_props.h"

namespace qv {

using record_props::hashList;
using record_props::hashOptional;
using record_props::of;

// An unset optional still takes its place as an invalid value, so a field's position does not
// depend on which others are set.
QVariantList ClientAccountEntry::props() const {
    return {id,
            clienteId,
            tipoMovimento,
            valor,
            of(dataMovimento),
            of(saldoApos),
            of(pedidoId),
            of(tipoPedido),
            of(usuarioId),
            of(origem),
            of(observacao),
            of(criadoEm),
            podeMarcarPermuta,
            status,
            of(idLancamentoOrigem),
            of(motivoEstorno),
            podeEstornar,
            of(prazoDias),
            of(dataLimite),
            of(pedidoTotal),
            of(abatimentoTotalPedido),
            of(percentualAbatimentoPedido)};
}

// Equal entries must give equal hashes, so only fields that equality compares may enter here. The
// status is hashed as it stands: "ESTORNADO" and "estornado" both count for isEstornado, yet make
// two unequal entries.
size_t qHash(const ClientAccountEntry &entry, size_t seed) noexcept {
    size_t hash = qHashMulti(seed, entry.id, entry.clienteId, entry.tipoMovimento, entry.valor);
    hash = hashOptional(hash, entry.dataMovimento);
    hash = hashOptional(hash, entry.saldoApos);
    hash = hashOptional(hash, entry.pedidoId);
    hash = hashOptional(hash, entry.tipoPedido);
    hash = hashOptional(hash, entry.usuarioId);
    hash = hashOptional(hash, entry.origem);
    hash = hashOptional(hash, entry.observacao);
    hash = hashOptional(hash, entry.criadoEm);
    hash = qHashMulti(hash, entry.podeMarcarPermuta, entry.status);
    hash = hashOptional(hash, entry.idLancamentoOrigem);
    hash = hashOptional(hash, entry.motivoEstorno);
    hash = qHashMulti(hash, entry.podeEstornar);
    hash = hashOptional(hash, entry.prazoDias);
    hash = hashOptional(hash, entry.dataLimite);
    hash = hashOptional(hash, entry.pedidoTotal);
    hash = hashOptional(hash, entry.abatimentoTotalPedido);
    return hashOptional(hash, entry.percentualAbatimentoPedido);
}

// A sale without dataHora still yields three values, the last one invalid.
QVariantList EligiblePermutaSale::props() const { return {numeroPedido, total, of(dataHora)}; }

// The inner call runs first, and its result seeds the step for the optional date.
size_t qHash(const EligiblePermutaSale &sale, size_t seed) noexcept {
    return hashOptional(qHashMulti(seed, sale.numeroPedido, sale.total), sale.dataHora);
}

QVariantList BlockedPermutaSale::props() const { return {numeroPedido, total, motivoBloqueio}; }

size_t qHash(const BlockedPermutaSale &sale, size_t seed) noexcept {
    return qHashMulti(seed, sale.numeroPedido, sale.total, sale.motivoBloqueio);
}

// The lists are nested as one element each, so the result has six values however many movements
// there are.
QVariantList ClientAccountStatement::props() const {
    return {clienteId,
            nome,
            saldo,
            record_props::ofList(movimentos),
            record_props::ofList(vendasElegiveisPermuta),
            record_props::ofList(vendasBloqueadasPermuta)};
}

// The order of the movements counts for equality: two statements with the same movements in
// another order are different records.
size_t qHash(const ClientAccountStatement &statement, size_t seed) noexcept {
    size_t hash = qHashMulti(seed, statement.clienteId, statement.nome, statement.saldo);
    hash = hashList(hash, statement.movimentos);
    hash = hashList(hash, statement.vendasElegiveisPermuta);
    return hashList(hash, statement.vendasBloqueadasPermuta);
}

}  // namespace qv
