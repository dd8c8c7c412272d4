/*
 * Holds the rules that turn loosely typed order and payee records into the groups of the fiscal
 * report. A record is read through lists of alternative keys, merged with its fetched header,
 * filled from its payee and turned into a typed line; lines that share a payment key are then
 * merged into one group. The functions keep no state and return new values, leaving their inputs
 * unchanged. Missing or unreadable fields become empty text, zero or a fixed label, so one bad
 * field does not stop the report.
 */
#include "presentation/features/finance/state/finance_fiscal_report_rules.h"

#include "core/utils/api_date_time.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Null and missing count as absent; an empty string, 0 and false are present.
bool presente(const QJsonValue &value) { return !value.isNull() && !value.isUndefined(); }

// Gives the text of a scalar; null, missing, arrays and objects give an empty string.
QString textoDe(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are printed digit by digit, so a 16-digit id such as 1234567890123456 does
        // not become 1.23456789012346e+15 below. Under 9e15 a double still holds each whole number
        // exactly, and the cast fits in qint64.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15) {
            return QString::number(static_cast<qint64>(d));
        }
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

QString textoDePrimeiro(const QJsonObject &record, std::initializer_list<const char *> keys,
                        const QString &fallback = {}) {
    return textoCampoFiscal(primeiroPresenteFiscal(record, keys), fallback);
}

// Picks the object whose "principal" is the boolean true, or else the first object in the list. A
// 1 or "true" does not count as the mark, entries that are not objects are skipped, and a value
// that is no array gives none.
std::optional<QJsonObject> principalDe(const QJsonValue &lista) {
    std::optional<QJsonObject> primeiro;
    for (const QJsonValue &entrada : lista.toArray()) {
        if (!entrada.isObject()) {
            continue;
        }
        const QJsonObject objeto = entrada.toObject();
        if (objeto.value("principal"_L1) == QJsonValue(true)) {
            return objeto;
        }
        if (!primeiro) {
            primeiro = objeto;
        }
    }
    return primeiro;
}

// Gives the order's time of day in the machine's time zone, or "-" when it cannot be read.
// "data_hora" is used only if "timestamp" is null or missing, not if it is blank or malformed.
QString horarioPedido(const QJsonObject &order) {
    QJsonValue valor = order.value("timestamp"_L1);
    if (!presente(valor)) {
        valor = order.value("data_hora"_L1);
    }
    const std::optional<QDateTime> momento = readApiDateTime(textoDe(valor).trimmed());
    if (!momento || !momento->isValid()) {
        return u"-"_s;
    }
    return momento->toLocalTime().toString(FinanceFiscalReportTexts::kFormatoHora);
}

}  // namespace

// The order of the keys is their priority, and the first present value wins even when it is blank:
// with "nome_pix" as "" and "nome_completo" as "Ana", the empty string is returned. Undefined
// means that no key had a value.
QJsonValue primeiroPresenteFiscal(const QJsonObject &record, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = record.value(QLatin1String(key));
        if (presente(value)) {
            return value;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString textoCampoFiscal(const QJsonValue &value, const QString &fallback) {
    const QString texto = textoDe(value).trimmed();
    return texto.isEmpty() ? fallback : texto;
}

double numeroFiscal(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? d : 0.0;
    }
    bool ok = false;
    const double d = textoDe(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// Returns the payee id, or 0 for none, which callers test with a comparison against zero. A number
// loses its fraction (42.9 gives 42), but text must be a whole number, so "42.9" gives 0.
qint64 pagamentoIdPedidoFiscal(const QJsonObject &order) {
    const QJsonValue valor = primeiroPresenteFiscal(order, {"pagamento_id", "pagamentoId"});
    if (valor.isDouble()) {
        const double d = std::trunc(valor.toDouble());
        // The upper bound keeps the cast inside the range of qint64; converting a larger double
        // would be undefined behaviour.
        return std::isfinite(d) && d > 0 && d < 9e18 ? static_cast<qint64>(d) : 0;
    }
    bool ok = false;
    const qint64 id = textoDe(valor).trimmed().toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

QString numeroPedidoFiscal(const QJsonObject &order) {
    return textoDePrimeiro(order, {"orderNumber", "numero_pedido"});
}

QString nomeFornecedorPedidoFiscal(const QJsonObject &order) {
    return textoDePrimeiro(order, {"supplier", "fornecedor", "clientName"},
                           FinanceFiscalReportTexts::kFornecedorNaoInformado);
}

// Lays the fetched header over the list row. The header wins wherever it has a value, but null
// never overwrites and a blank string does not replace text: a row with supplier "Ana" and total
// 100, merged with supplier "" and total 120, keeps "Ana" and takes 120.
QJsonObject mesclarPedidoComFetchOrder(const QJsonObject &order, const std::optional<QVariantMap> &header) {
    if (!header) {
        return order;
    }
    QJsonObject mesclado = order;
    for (auto it = header->constBegin(); it != header->constEnd(); ++it) {
        const QJsonValue valor = QJsonValue::fromVariant(it.value());
        if (!presente(valor)) {
            continue;
        }
        const bool vazio = valor.isString() && valor.toString().trimmed().isEmpty();
        if (vazio && !textoCampoFiscal(mesclado.value(it.key())).isEmpty()) {
            continue;
        }
        mesclado.insert(it.key(), valor);
    }
    return mesclado;
}

// Only the name and the payment form count here. An order that has both is not completed from its
// payee, even if its document, contact or PIX key is missing.
bool precisaDadosPagamentoFiscal(const QJsonObject &order) {
    const bool temNome = !textoDePrimeiro(order, {"nome_pix", "nome_completo", "nome"}).isEmpty();
    const bool temForma = !textoDePrimeiro(order, {"tipo_pagamento", "paymentType", "formaPagamento"}).isEmpty();
    return !(temNome && temForma);
}

std::optional<QJsonObject> pixPrincipalUsuario(const QJsonObject &payee) { return principalDe(payee.value("pix"_L1)); }

std::optional<QJsonObject> contaPrincipalUsuario(const QJsonObject &payee) {
    return principalDe(payee.value("contas"_L1));
}

// Fills gaps in the order from its payee and leaves filled fields alone. Values are written under
// the key that the readers try first, so a blank string there cannot hide them.
QJsonObject completarComUsuarioFiscal(const QJsonObject &order, const QJsonObject &payee) {
    if (payee.isEmpty()) {
        return order;
    }
    // Both flags are taken from the order before anything is filled in, and they select the steps
    // below.
    const bool tinhaNome = !textoDePrimeiro(order, {"nome_pix", "nome_completo", "nome"}).isEmpty();
    const bool tinhaForma = !textoDePrimeiro(order, {"tipo_pagamento", "paymentType", "formaPagamento"}).isEmpty();
    QJsonObject copia = order;

    if (!tinhaNome) {
        const QString nome = textoDePrimeiro(payee, {"nome_completo", "nome"});
        if (!nome.isEmpty()) {
            copia.insert("nome_pix"_L1, nome);
            copia.insert("nome_completo"_L1, nome);
        }
    }
    if (textoDePrimeiro(copia, {"cpf_cnpj", "cpfCnpj"}).isEmpty()) {
        const QString documento = textoDePrimeiro(payee, {"cpf_cnpj", "cpfCnpj"});
        if (!documento.isEmpty()) {
            copia.insert("cpf_cnpj"_L1, documento);
        }
    }
    if (textoDePrimeiro(copia, {"contato_pix", "telefone", "telefoneContato"}).isEmpty()) {
        const QString contato = textoDePrimeiro(payee, {"telefone", "telefoneContato"});
        if (!contato.isEmpty()) {
            copia.insert("contato_pix"_L1, contato);
            copia.insert("telefone"_L1, contato);
        }
    }
    const std::optional<QJsonObject> pix = pixPrincipalUsuario(payee);
    if (pix && textoDePrimeiro(copia, {"chave_pix", "pixKey", "pix"}).isEmpty()) {
        const QString chave = textoDePrimeiro(*pix, {"chave_pix", "pixKey"});
        if (!chave.isEmpty()) {
            copia.insert("chave_pix"_L1, chave);
        }
    }
    if (!tinhaForma) {
        QString forma = textoDePrimeiro(payee, {"tipo_pagamento", "paymentType", "formaPagamento"});
        // With no form stated, it is inferred from the payee's data, PIX before bank account: a
        // payee with both a PIX key and an account gives "PIX", and one with just a branch number
        // gives "Conta bancária".
        if (forma.isEmpty()) {
            const std::optional<QJsonObject> conta = contaPrincipalUsuario(payee);
            if (pix && !textoCampoFiscal(pix->value("chave_pix"_L1)).isEmpty()) {
                forma = u"PIX"_s;
            } else if (conta && (!textoCampoFiscal(conta->value("agencia"_L1)).isEmpty() ||
                                 !textoCampoFiscal(conta->value("conta"_L1)).isEmpty())) {
                forma = u"Conta bancária"_s;
            }
        }
        if (!forma.isEmpty()) {
            copia.insert("tipo_pagamento"_L1, forma);
        }
    }
    return copia;
}

// Turns item rows into report items in the same order, keeping a row even when its fields are
// missing.
QList<FinanceFiscalItemLinha> itensRelatorioFiscal(const QList<QJsonObject> &rows) {
    QList<FinanceFiscalItemLinha> itens;
    itens.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        FinanceFiscalItemLinha item;
        item.material = textoDe(primeiroPresenteFiscal(row, {"material", "nome_material", "descricao"})).trimmed();
        if (item.material.isEmpty()) {
            item.material = u"Material"_s;
        }
        item.quantidade = numeroFiscal(primeiroPresenteFiscal(row, {"quantity", "quantidade"}));
        item.valorUnitario = numeroFiscal(primeiroPresenteFiscal(row, {"valor", "price", "preco"}));
        const QJsonValue total = primeiroPresenteFiscal(row, {"total", "total_linha"});
        item.total = presente(total) ? numeroFiscal(total) : 0.0;
        // A total that is missing, unreadable, zero or negative is computed instead: quantity 12.5
        // at 2.00 gives 25.00.
        if (item.total <= 0) {
            item.total = item.quantidade * item.valorUnitario;
        }
        itens.append(item);
    }
    return itens;
}

// Builds the typed line of one completed order. The number is required because it is also the key
// of the order's rows in `itens`; an order without rows gets an empty item list.
std::optional<FinanceFiscalPedidoLinha> linhaPedidoFiscal(const QJsonObject &order,
                                                          const QMap<QString, QList<QJsonObject>> &itens) {
    const QString numero = numeroPedidoFiscal(order);
    if (numero.isEmpty()) {
        return std::nullopt;
    }
    FinanceFiscalPedidoLinha linha;
    linha.pagamentoId = pagamentoIdPedidoFiscal(order);
    linha.numerosPedido = {numero};
    linha.horarios = {horarioPedido(order)};
    linha.fornecedor = nomeFornecedorPedidoFiscal(order);
    linha.total = numeroFiscal(order.value("total"_L1));
    const QJsonValue nome = primeiroPresenteFiscal(order, {"nome_pix", "nome_completo", "nome"});
    // The supplier stands in only when no name key is present. A name that is present but blank
    // leaves the beneficiary empty, and agruparRelatorioFiscal then shows the supplier as the
    // group's name.
    linha.beneficiario = presente(nome) ? textoCampoFiscal(nome) : linha.fornecedor;
    linha.cpfCnpj = textoDePrimeiro(order, {"cpf_cnpj", "cpfCnpj"});
    linha.contato = textoDePrimeiro(order, {"contato_pix", "telefone", "telefoneContato"});
    linha.formaPagamento = textoDePrimeiro(order, {"tipo_pagamento", "paymentType", "formaPagamento"},
                                           FinanceFiscalReportTexts::kFormaNaoInformada);
    linha.chavePix = textoDePrimeiro(order, {"chave_pix", "pixKey", "pix"});
    linha.itens = itensRelatorioFiscal(itens.value(numero));
    return linha;
}

// Chooses what makes two orders one payment: the payee id, else the beneficiary's name without
// regard to case, else the order number. The prefixes keep the kinds apart, so payee 42 ("pid:42")
// does not meet a beneficiary named "42" ("nome:42"). An order with an id and one without stay
// separate even under the same name.
QString chaveAgrupamentoPagamentoRelatorioFiscal(const FinanceFiscalPedidoLinha &line) {
    if (line.pagamentoId > 0) {
        return u"pid:"_s + QString::number(line.pagamentoId);
    }
    const QString nome = line.beneficiario.trimmed().toLower();
    if (!nome.isEmpty()) {
        return u"nome:"_s + nome;
    }
    if (!line.numerosPedido.isEmpty()) {
        return u"ped:"_s + line.numerosPedido.first();
    }
    return u"ped:desconhecido"_s;
}

// Merges the lines of one payment into one. Payee, supplier, beneficiary and payment form come
// from the first line, so the order of the list matters; an empty list throws, as there is no
// first line to take them from.
FinanceFiscalPedidoLinha mesclarLinhasPedidoRelatorioFiscal(const QList<FinanceFiscalPedidoLinha> &lines) {
    if (lines.isEmpty()) {
        throw std::invalid_argument("Lista vazia para mesclar pedidos do relatorio fiscal");
    }
    // A single line comes back as it is, without passing through the sorting and item summing
    // below.
    if (lines.size() == 1) {
        return lines.first();
    }
    FinanceFiscalPedidoLinha mesclada;
    const FinanceFiscalPedidoLinha &primeira = lines.first();
    mesclada.pagamentoId = primeira.pagamentoId;
    mesclada.fornecedor = primeira.fornecedor;
    mesclada.beneficiario = primeira.beneficiario;
    mesclada.formaPagamento = primeira.formaPagamento;
    QList<FinanceFiscalItemLinha> itens;
    for (const FinanceFiscalPedidoLinha &linha : lines) {
        for (const QString &numero : linha.numerosPedido) {
            // Numbers and times are listed once each, but totals are added for each line: two
            // orders of 100 and 50 at the same hour show one time and a total of 150.
            if (!numero.isEmpty() && !mesclada.numerosPedido.contains(numero)) {
                mesclada.numerosPedido.append(numero);
            }
        }
        for (const QString &hora : linha.horarios) {
            if (!hora.isEmpty() && !mesclada.horarios.contains(hora)) {
                mesclada.horarios.append(hora);
            }
        }
        mesclada.total += linha.total;
        itens.append(linha.itens);
        // Document, contact and PIX key come from the first line that has them, so a later order
        // can fill what an earlier one lacks.
        if (mesclada.cpfCnpj.isEmpty()) {
            mesclada.cpfCnpj = linha.cpfCnpj;
        }
        if (mesclada.contato.isEmpty()) {
            mesclada.contato = linha.contato;
        }
        if (mesclada.chavePix.isEmpty()) {
            mesclada.chavePix = linha.chavePix;
        }
    }
    std::sort(mesclada.numerosPedido.begin(), mesclada.numerosPedido.end(), menorPorCodigoRelatorioFiscal);
    std::sort(mesclada.horarios.begin(), mesclada.horarios.end(), menorPorCodigoRelatorioFiscal);
    mesclada.itens = somarItensRelatorioFiscal(itens);
    return mesclada;
}

// Groups lines by payment key, merges each group into a single line and sorts the groups by name.
QList<FinanceFiscalFornecedorGrupo> agruparRelatorioFiscal(const QList<FinanceFiscalPedidoLinha> &lines) {
    // QHash has no defined iteration order, so the keys are also listed as they first appear.
    QStringList ordem;
    QHash<QString, QList<FinanceFiscalPedidoLinha>> porChave;
    for (const FinanceFiscalPedidoLinha &linha : lines) {
        const QString chave = chaveAgrupamentoPagamentoRelatorioFiscal(linha);
        auto it = porChave.find(chave);
        if (it == porChave.end()) {
            ordem.append(chave);
            it = porChave.insert(chave, {});
        }
        it->append(linha);
    }
    QList<FinanceFiscalFornecedorGrupo> grupos;
    grupos.reserve(ordem.size());
    for (const QString &chave : std::as_const(ordem)) {
        FinanceFiscalPedidoLinha linha = mesclarLinhasPedidoRelatorioFiscal(porChave.value(chave));
        FinanceFiscalFornecedorGrupo grupo;
        // The name and document must be copied before `linha` is moved into the group below.
        grupo.nome = linha.beneficiario.isEmpty() ? linha.fornecedor : linha.beneficiario;
        grupo.cpfCnpj = linha.cpfCnpj;
        grupo.pedidos = {std::move(linha)};
        grupos.append(std::move(grupo));
    }
    // A stable sort keeps groups of equal name in order of first appearance, so the same input
    // gives the same report.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const FinanceFiscalFornecedorGrupo &a, const FinanceFiscalFornecedorGrupo &b) {
                         return menorPorCodigoRelatorioFiscal(a.nome, b.nome);
                     });
    return grupos;
}

}  // namespace qv
