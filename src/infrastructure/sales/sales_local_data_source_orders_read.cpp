// Reading stored orders, pages of orders and the payment side of orders.
//
// The members are thin: the work runs in coroutines of this file that hold the
// client handle and the instance state by value, so a call in flight never
// reaches back into a client that was destroyed meanwhile.
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_state.h"

#include "core/logging/logger.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "infrastructure/sales/order_page_parser.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <initializer_list>

namespace qv {

namespace {

using State = std::shared_ptr<SalesLocalDataSource::InstanceState>;
using Sales = SalesLocalDataSource;

// Receive limit of the two calls that answer for many orders at once, the orders page and the
// finance batch. The other requests in this file pass no options.
constexpr std::chrono::seconds kPageReceiveTimeout{12};
constexpr double kCentTolerance = 0.009;

QString readTextOf(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return Sales::stringValue(jsonFirstOf(map, keys));
}

// Keeps the JSON type, so an id sent as a number stays a number and one sent as text stays text.
// An absent value gives an invalid QVariant; the header then holds the key with nothing in it.
QVariant rawOf(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue v = jsonFirstOf(map, keys);
    return jsonIsPresent(v) ? v.toVariant() : QVariant();
}

// Looks at each alias in turn, so a false under one spelling does not hide a true under a later
// one. Only a JSON boolean counts: the text "true" or the number 1 is passed over, and a caller
// that accepts those has to test for them itself.
bool anyTrue(const QJsonObject &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue v = map.value(QLatin1String(key));
        if (v.isBool() && v.toBool()) {
            return true;
        }
    }
    return false;
}

// A date that does not parse becomes none, so one bad date costs its field and not the whole order
// or row.
std::optional<QDateTime> readDateTime(const QJsonValue &value) {
    try {
        return parseApiDateTime(value);
    } catch (...) {
        return std::nullopt;
    }
}

// The number goes through the segment encoding, the suffix is appended as it stands. A suffix
// therefore has to bring its own slash, as "/details" and "/payment" do.
QString orderPath(const QString &number, const char *suffix = "") {
    return QStringLiteral("/api/orders/") + encodePathSegment(number) + QLatin1String(suffix);
}

// The spellings under which a read may look for an order, in the order they are tried. "QV-00123"
// gives "QV-00123", "00123" and "123"; blank text gives an empty list, so the loops over it send
// no request. For reads only: a write uses canonicalOrderNumber, which settles on a single number.
QStringList numberForms(const QString &input) {
    QStringList forms;
    auto add = [&forms](const QString &form) {
        // A repeated form would only repeat the same request: for "15" the digits and the numeric
        // value both give "15" again, and the list stays at one entry.
        if (!form.isEmpty() && !forms.contains(form)) {
            forms.append(form);
        }
    };
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return forms;
    }
    add(text);
    // Digits are gathered from anywhere in the text, so "A12-3" also yields "123". That form can
    // belong to a different order than the one typed, which is why it comes after the text itself.
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    add(digits);
    if (text.startsWith(QLatin1String("QV-"))) {
        add(text.mid(3));
    }
    // The conversion drops leading zeros. Digits too long for 64 bits make it fail, and then the
    // digit form added above stays as the last numeric try.
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!digits.isEmpty() && ok) {
        add(QString::number(n));
    }
    return forms;
}

// The one number a write names an order by: the trimmed text, without a
// leading "QV-"; when what is left is all digits, their value (no leading
// zeros).
QString canonicalOrderNumber(const QString &input) {
    // " qv-0042 " becomes "42", "QV-12A" becomes "12A", and "QV-" alone becomes empty, which
    // writePaymentData refuses. The prefix is matched in either case here, while numberForms
    // strips it only in capitals.
    QString text = input.trimmed();
    if (text.startsWith(QLatin1String("QV-"), Qt::CaseInsensitive)) {
        text = text.mid(3).trimmed();
    }
    // Starts from whether there is text at all; otherwise an empty text would pass as all digits,
    // since the loop would find nothing against it.
    bool allDigits = !text.isEmpty();
    for (const QChar c : text) {
        allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    if (allDigits) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // A run of digits that overflows 64 bits is not cut or rounded: it falls through and is
        // returned as written, leading zeros included.
        if (ok) {
            return QString::number(n);
        }
    }
    return text;
}

// The answer of a request, or none for any failure. Failures have already been
// through the client's response handling (connection state, reports).
QCoro::Task<std::optional<HttpResponse>> tryFetch(HttpClient client, HttpRequest request) {
    // The request and the client handle are parameters by value because the returned task may be
    // held and awaited later, as readOrderWithPayment does, when the caller's temporaries are
    // gone. An answer that is returned need not be a 200; callers still check its status and the
    // shape of its body.
    std::optional<HttpResponse> response;
    try {
        response = co_await client.fetch(std::move(request));
    } catch (...) {
        response.reset();
    }
    co_return response;
}

HttpRequest getRequest(const QString &path) { return Sales::buildRequest(QStringLiteral("GET"), path); }

// --- one order ---

// The header of a stored order, every alias folded into one key.
QVariantMap buildOrderHeader(const QJsonObject &o) {
    // Apart from the three partner entries at the end, the keys are inserted whether or not the
    // order has the data, so readers of the header find the same set of keys for each order.
    // mergePayment later writes over some of them.
    QVariantMap h;
    auto text = [&](const char *key, std::initializer_list<const char *> sources) {
        h.insert(QLatin1String(key), readTextOf(o, sources));
    };
    text("orderNumber", {"orderNumber", "numero_pedido"});
    text("clientName", {"clientName", "nome_cliente"});
    h.insert(QStringLiteral("clienteId"), rawOf(o, {"clienteId", "cliente_id"}));
    text("supplier", {"supplier", "fornecedor"});
    text("partner", {"partner", "socio"});
    h.insert(QStringLiteral("total"), Sales::parseDouble(jsonFirstOf(o, {"total"})));
    const auto timestamp = readDateTime(jsonFirstOf(o, {"timestamp", "data_hora"}));
    h.insert(QStringLiteral("timestamp"), timestamp ? QVariant(*timestamp) : QVariant());
    text("type", {"type", "tipo"});
    // Both spellings are filled from either source, each preferring its own, so a reader may use
    // whichever it knows. mergePayment keeps the pair together when it replaces the payee.
    h.insert(QStringLiteral("pagamento_id"), rawOf(o, {"pagamento_id", "pagamentoId"}));
    h.insert(QStringLiteral("pagamentoId"), rawOf(o, {"pagamentoId", "pagamento_id"}));
    h.insert(QStringLiteral("responsavel_trouxe_pagamento_id"),
             rawOf(o, {"responsavel_trouxe_pagamento_id", "responsavelTrouxePagamentoId"}));
    text("responsavel_trouxe_nome", {"responsavel_trouxe_nome", "responsavelTrouxeNome"});
    text("responsavel_trouxe_cpf_cnpj", {"responsavel_trouxe_cpf_cnpj", "responsavelTrouxeCpfCnpj"});
    text("status", {"status", "status_pagamento", "paymentStatus", "payment_status"});
    // One true flag under any of the three names closes the order, and the result is written back
    // under all three, so they agree when the header leaves this function.
    const bool closed = anyTrue(o, {"alreadyPaid", "financeiro_imutavel", "financeiroImutavel"});
    h.insert(QStringLiteral("alreadyPaid"), closed);
    h.insert(QStringLiteral("financeiro_imutavel"), closed);
    h.insert(QStringLiteral("financeiroImutavel"), closed);
    text("authenticationCode", {"authCode", "authenticationCode", "codigo_autenticacao", "codigo"});
    text("usuario", {"usuario", "user", "usuario_login"});
    text("nome", {"nome", "name", "usuario_nome"});
    text("sobrenome", {"sobrenome", "last_name", "usuario_sobrenome"});
    text("nome_completo", {"nome_completo", "nomeCompleto", "full_name", "display_name"});
    text("nome_pix", {"nome_pix", "pix_nome", "pix_name", "pixBeneficiaryName"});
    text("chave_pix", {"chave_pix", "pix", "pixKey", "chavePix"});
    text("pixKeyType", {"pix_key_type", "pixKeyType", "tipo_chave_pix", "chave_pix_tipo", "pixType"});
    text("contato_pix", {"contato_pix", "pix_contato", "pixContact"});
    bool permuta = anyTrue(o, {"is_permuta", "isPermuta"});
    // The flag may also come as text. "True" or "TRUE" counts once lowered; "1" or "sim" does not.
    if (!permuta) {
        const QJsonValue first = jsonFirstOf(o, {"is_permuta", "isPermuta"});
        permuta = jsonIsPresent(first) && Sales::stringValue(first).toLower() == QLatin1String("true");
    }
    h.insert(QStringLiteral("is_permuta"), permuta);
    // A partner operation's terms, as it was saved: what editing it starts from.
    for (const char *key : {"expenses", "simulation", "share"}) {
        // Copied with their nested structure, and only when present: an order without these terms
        // has no such key, instead of a key with an empty value.
        const QJsonValue value = o.value(QLatin1String(key));
        if (jsonIsPresent(value)) {
            h.insert(QLatin1String(key), value.toVariant());
        }
    }
    return h;
}

// The header alone, without payee, payment status or PIX entries.
QVariantMap buildOrderHeaderOnly(const QJsonObject &o) {
    // Built from the full header, so the short one follows the same alias rules and a change to an
    // alias there reaches both. A key missing from this list is simply not in the short header.
    const QVariantMap full = buildOrderHeader(o);
    QVariantMap h;
    for (const char *key : {"orderNumber", "clientName", "clienteId", "supplier", "partner", "total", "timestamp",
                            "type"}) {
        h.insert(QLatin1String(key), full.value(QLatin1String(key)));
    }
    // Read from the order again rather than copied, with a list of its own: it accepts
    // authentication_code and auth_code, which the full header does not, and leaves out codigo,
    // which the full header accepts.
    h.insert(QStringLiteral("authenticationCode"),
             readTextOf(o, {"authCode", "authenticationCode", "authentication_code", "auth_code",
                        "codigo_autenticacao"}));
    for (const char *key : {"usuario", "nome", "sobrenome", "nome_completo", "is_permuta"}) {
        h.insert(QLatin1String(key), full.value(QLatin1String(key)));
    }
    return h;
}

// Folds the order's payment data into its header; each entry is written only
// when the payment body says something.
void mergePayment(QVariantMap &h, const QJsonObject &p) {
    // One value goes under each of the given keys. An empty value leaves the header untouched, so
    // what the order itself said survives a payment body that is silent on it.
    auto putText = [&](std::initializer_list<const char *> sources, std::initializer_list<const char *> keys) {
        const QString value = readTextOf(p, sources);
        if (value.isEmpty()) {
            return;
        }
        for (const char *key : keys) {
            h.insert(QLatin1String(key), value);
        }
    };
    auto putAmount = [&](std::initializer_list<const char *> sources, std::initializer_list<const char *> keys) {
        const double value = Sales::parseDouble(jsonFirstOf(p, sources));
        // Written as a negated comparison so that a value that is not a number is turned away as
        // well. Amounts up to 0.009 are skipped: a discount of 0 creates no key, and one of 0.01
        // is stored under each of its names.
        if (!(value > kCentTolerance)) {
            return;
        }
        for (const char *key : keys) {
            h.insert(QLatin1String(key), value);
        }
    };

    putText({"codigo_autenticacao", "authCode", "authenticationCode"}, {"authenticationCode"});

    // The payment's status goes under the three payment names whatever the order said, but under
    // the plain status only when the order left that one empty.
    const QString status = readTextOf(p, {"status", "status_pagamento", "statusPagamento", "paymentStatus"});
    if (!status.isEmpty()) {
        h.insert(QStringLiteral("paymentStatus"), status);
        h.insert(QStringLiteral("status_pagamento"), status);
        h.insert(QStringLiteral("statusPagamento"), status);
        if (h.value(QStringLiteral("status")).toString().isEmpty()) {
            h.insert(QStringLiteral("status"), status);
        }
    }
    // Works in one direction: a true marks the header paid, a false does not take back what the
    // order said. Without a status text the word "pago" is supplied, and here it also replaces the
    // order's own status: an order "pendente" whose payment says only alreadyPaid ends as "pago".
    // With a status text, that text stands.
    const QJsonValue paid = p.value(QLatin1String("alreadyPaid"));
    if (paid.isBool() && paid.toBool()) {
        h.insert(QStringLiteral("alreadyPaid"), true);
        if (status.isEmpty()) {
            for (const char *key : {"paymentStatus", "status_pagamento", "status"}) {
                h.insert(QLatin1String(key), QStringLiteral("pago"));
            }
        }
    }

    putText({"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao", "data_confirmacao"},
            {"dataPagamento", "data_pagamento", "lastPaymentDate"});
    putText({"forma_pagamento", "formaPagamento", "paymentMethod"}, {"forma_pagamento", "formaPagamento"});
    // The second to fourth payment methods are read under one spelling each, unlike the first, and
    // are written only when filled.
    for (const char *key : {"forma_pagamento_2", "forma_pagamento_3", "forma_pagamento_4"}) {
        const QString value = Sales::stringValue(p.value(QLatin1String(key)));
        if (!value.isEmpty()) {
            h.insert(QLatin1String(key), value);
        }
    }
    putAmount({"valorPago", "valor_pago", "valorRecebido", "valor_recebido"},
              {"valorPago", "valor_pago", "valorRecebido"});
    putAmount({"valorDesconto", "valor_desconto", "descontoComercial", "desconto_comercial",
               "valor_desconto_comercial", "valorDescontoComercial"},
              {"valorDesconto", "valor_desconto", "descontoComercial"});
    putText({"motivoDesconto", "motivo_desconto", "motivoDescontoComercial"}, {"motivoDesconto", "motivo_desconto"});
    putAmount({"valorOriginal", "valor_original", "valorOriginalTotal"}, {"valorOriginal", "valor_original"});
    putAmount({"abatimentoDivida", "abatimento_total", "valor_abatimento", "valorAbatimento"},
              {"abatimentoDivida", "abatimento_total", "valor_abatimento"});

    // An empty list is treated like a missing one, so the two keys exist only when there is at
    // least one offset to show.
    const QJsonValue offsets = jsonFirstOf(p, {"abatimentoDetalhe", "abatimento_detalhe"});
    if (offsets.isArray() && !offsets.toArray().isEmpty()) {
        const QVariant list = offsets.toVariant();
        h.insert(QStringLiteral("abatimentoDetalhe"), list);
        h.insert(QStringLiteral("abatimento_detalhe"), list);
    }

    // A balance cannot go through putAmount, because zero means something here: the debt is
    // settled. It is therefore written at zero, and rounding noise is lifted to it: -0.005 is
    // stored as 0.0. A value such as -0.50 is beyond the tolerance and leaves no entry.
    const QJsonValue balance = jsonFirstOf(p, {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance"});
    if (jsonIsPresent(balance)) {
        const double value = Sales::parseDouble(balance);
        if (value >= -kCentTolerance) {
            const double written = std::max(0.0, value);
            h.insert(QStringLiteral("saldoDevedorRestante"), written);
            h.insert(QStringLiteral("saldo_devedor_restante"), written);
        }
    }

    // A payee id above zero replaces the one taken from the order, under both spellings and as a
    // number. Anything else keeps the order's own id.
    const qint64 payee = Sales::parseInt(jsonFirstOf(p, {"pagamento_id", "pagamentoId"}));
    if (payee > 0) {
        h.insert(QStringLiteral("pagamento_id"), payee);
        h.insert(QStringLiteral("pagamentoId"), payee);
    }

    // From here on the payee's data of the payment wins over the order's wherever it has text. The
    // name falls back through several fields, so a body without nome_pix can still name the payee
    // by nome_completo, beneficiario or nome.
    putText({"nome_pix", "nome_completo", "beneficiario", "nome"}, {"nome_pix"});
    putText({"chave_pix", "pix", "pixKey"}, {"chave_pix"});
    putText({"contato_pix", "telefone", "pix_contato", "pixContact"}, {"contato_pix", "telefone"});
    putText({"tipo_chave_pix", "pix_key_type", "pixKeyType", "chave_pix_tipo"}, {"tipo_chave_pix", "pixKeyType"});
    putText({"tipo_pagamento", "payment_type", "paymentType"}, {"tipo_pagamento"});
    putText({"cpf_cnpj", "cpfCnpj"}, {"cpf_cnpj"});
    putText({"banco_nome", "bankName"}, {"banco_nome"});
    putText({"banco_codigo", "bankCode"}, {"banco_codigo"});
    putText({"agencia", "bankAgency"}, {"agencia"});
    putText({"conta", "bankAccount"}, {"conta"});
    putText({"tipo_conta", "bankAccountType"}, {"tipo_conta"});
}

// The rows of one order, asked for under exactly the number given. An order without rows and a
// failed read both come back as an empty list; a caller that must tell them apart cannot do it
// from this result.
QCoro::Task<QList<QJsonObject>> readDetails(HttpClient client, QString number) {
    const std::optional<HttpResponse> response =
        co_await tryFetch(client, getRequest(orderPath(number, "/details")));
    if (!response) {
        co_return QList<QJsonObject>{};
    }
    // A request that threw has already returned quietly above. What passes this test and goes on
    // to the log is an answer with another status or with a body that is not a list.
    if (response->statusCode == 200 && response->data.isArray()) {
        co_return jsonObjects(response->data);
    }
    debugPrint(QStringLiteral("SalesLocalDataSource.fetchOrderDetails: non-200 or unexpected data for ") + number +
               QStringLiteral(" -> status=") + QString::number(response->statusCode) + QStringLiteral(" data=") +
               Sales::responseText(response->data));
    co_return QList<QJsonObject>{};
}

// Tries the one number it is given and not its other forms; readOrderWithPayment runs the loop
// over the forms around it.
QCoro::Task<std::optional<QVariantMap>> readHeader(HttpClient client, QString number) {
    const std::optional<HttpResponse> response = co_await tryFetch(client, getRequest(orderPath(number)));
    if (!response || response->statusCode != 200 || !response->data.isObject()) {
        co_return std::nullopt;
    }
    co_return buildOrderHeaderOnly(response->data.toObject());
}

// An order read whole, with the body of its payment when the service gave one.
struct OrderRead {
    // None when neither a header nor any row was found under any form.
    std::optional<OrderDetail> detail;
    // The body as the service sent it, before any folding. fetchOrderWithFinancialStatus builds
    // the financial status from it and so saves a second request for the payment.
    std::optional<QJsonObject> payment;
};

// Tries the forms until one answers with the order, then adds the rows and payment of that same
// form. If none does, header and rows are looked for separately. A number that nobody answers
// costs each form three requests: "QV-00123" has three forms, so nine in all, one after another.
QCoro::Task<OrderRead> readOrderWithPayment(HttpClient client, QString orderNumber) {
    const QStringList forms = numberForms(orderNumber);
    for (const QString &form : forms) {
        const std::optional<HttpResponse> response = co_await tryFetch(client, getRequest(orderPath(form)));
        // Any failure moves on to the next form, not just a 404, so a dropped connection on the
        // first form can still be made up for by the second.
        if (!response || response->statusCode != 200 || !response->data.isObject()) {
            continue;
        }
        const QJsonObject order = response->data.toObject();
        OrderRead read;
        OrderDetail detail;
        detail.header = buildOrderHeader(order);
        // Kept aside before the rows are asked for; they serve as the items when the details
        // request fails or brings nothing.
        const QList<QJsonObject> ownItems = jsonObjects(order.value(QLatin1String("items")));

        // The rows and the payment do not depend on each other: both are asked
        // at once, so the order costs two round trips instead of three.
        auto readingRows = readDetails(client, form);
        // A QCoro task starts running as soon as it is called, so this request is already out
        // while the rows are awaited below. Awaiting it on this line, or calling it after the
        // first await, would put the two back in sequence.
        auto readingPayment = tryFetch(client, getRequest(orderPath(form, "/payment")));
        const QList<QJsonObject> rows = co_await std::move(readingRows);
        const std::optional<HttpResponse> payment = co_await std::move(readingPayment);
        // The payment is optional: without a usable answer the order is still returned, with the
        // header as the order alone gave it and no payment body.
        if (payment && payment->statusCode == 200 && payment->data.isObject()) {
            read.payment = payment->data.toObject();
            try {
                mergePayment(detail.header, *read.payment);
            } catch (...) {
                // The header keeps what was merged so far.
            }
        }
        detail.items = rows.isEmpty() ? ownItems : rows;
        read.detail = std::move(detail);
        co_return read;
    }

    // No form gave the order itself: try its two halves.
    std::optional<QVariantMap> header;
    // Asks for the same address as the first pass, but takes the short header, so an order found
    // only now has no payment status or PIX entries.
    for (const QString &form : forms) {
        header = co_await readHeader(client, form);
        if (header) {
            break;
        }
    }
    QList<QJsonObject> rows;
    // Runs through the forms on its own, whatever form gave the header, because the rows may be
    // readable when the order is not.
    for (const QString &form : forms) {
        rows = co_await readDetails(client, form);
        if (!rows.isEmpty()) {
            break;
        }
    }
    if (!header && rows.isEmpty()) {
        co_return OrderRead{};
    }
    // With rows alone the header is an empty map, so a reader of the detail must not count on its
    // keys. No payment is asked for on this path.
    co_return OrderRead{OrderDetail{header.value_or(QVariantMap()), rows}, std::nullopt};
}

// Like readOrderWithPayment but without rows and without the second pass. The payment is asked for
// only once a form has given the order, and its failure does not hold the header back.
QCoro::Task<std::optional<QVariantMap>> readHeaderWithPayment(HttpClient client, QString orderNumber) {
    for (const QString &form : numberForms(orderNumber)) {
        const std::optional<HttpResponse> response = co_await tryFetch(client, getRequest(orderPath(form)));
        if (!response || response->statusCode != 200 || !response->data.isObject()) {
            continue;
        }
        QVariantMap header = buildOrderHeader(response->data.toObject());
        const std::optional<HttpResponse> payment = co_await tryFetch(client, getRequest(orderPath(form, "/payment")));
        if (payment && payment->statusCode == 200 && payment->data.isObject()) {
            try {
                mergePayment(header, payment->data.toObject());
            } catch (...) {
                // The header keeps what was merged so far.
            }
        }
        co_return header;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<OrderDetail>> readOrder(HttpClient client, QString orderNumber) {
    OrderRead read = co_await readOrderWithPayment(std::move(client), std::move(orderNumber));
    co_return std::move(read.detail);
}

QCoro::Task<std::optional<qint64>> readNextOrderNumber(HttpClient client) {
    const std::optional<HttpResponse> response =
        co_await tryFetch(client, getRequest(QStringLiteral("/api/orders/next-number")));
    if (!response || response->statusCode != 200 || !response->data.isObject()) {
        co_return std::nullopt;
    }
    // Only a number above zero is an answer. Zero or less gives none, so the caller does not take
    // it for a usable order number.
    const qint64 next = Sales::parseInt(response->data.toObject().value(QLatin1String("nextNumber")));
    if (next > 0) {
        co_return next;
    }
    co_return std::nullopt;
}

// Finds the ids the service gave to the items of an order by reading its rows back. An order
// number below 1 sends no request.
QCoro::Task<QList<InsertedOrderItem>> readInsertedItems(HttpClient client, qint64 orderNumber) {
    QList<InsertedOrderItem> items;
    if (orderNumber < 1) {
        co_return items;
    }
    const QList<QJsonObject> rows = co_await readDetails(client, QString::number(orderNumber));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        const qint64 id = Sales::parseInt(jsonFirstOf(row, {"id", "itemId", "item_id"}));
        if (id <= 0) {
            continue;
        }
        // Counted from the row's place in the answer, before rows without an id are dropped. Rows
        // with ids 7, none and 9 and no position of their own give positions 1 and 3, so the third
        // item does not slide into the second's place.
        const int rowNumber = static_cast<int>(i) + 1;
        const QJsonValue positionValue = jsonFirstOf(row, {"ordem_item", "ordemItem"});
        int position = jsonIsPresent(positionValue) ? static_cast<int>(Sales::parseInt(positionValue)) : rowNumber;
        // A stored position of zero or less is no position, and the row's place is used as if the
        // field were missing.
        if (position < 1) {
            position = rowNumber;
        }
        const QJsonValue materialValue = jsonFirstOf(row, {"materialId", "material_id"});
        // Zero or a negative number means no material and is passed on as none, not as an id.
        const qint64 material = Sales::parseInt(materialValue);
        items.append(InsertedOrderItem{id, position, material > 0 ? std::optional<qint64>(material) : std::nullopt});
    }
    sortInsertedOrderItems(items);
    co_return items;
}

// --- pages ---

// Newest first; undated rows after dated ones, by order number descending.
struct RowOrderKey {
    std::optional<QDateTime> timestamp;
    qint64 number = 0;
};

// A strict ordering, as std::stable_sort requires: equal keys give false both ways. Two dated rows
// are compared by date alone, so rows of the same instant keep the order the service sent; the
// number decides only between two undated rows.
bool newerFirst(const RowOrderKey &a, const RowOrderKey &b) {
    if (a.timestamp && b.timestamp) {
        return *a.timestamp > *b.timestamp;
    }
    if (a.timestamp || b.timestamp) {
        return a.timestamp.has_value();
    }
    return a.number > b.number;
}

// Gives 0 for text that is not a plain number, "QV-12" included. Among undated rows such an order
// sorts after those with a positive number.
qint64 wholeNumber(const QString &text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The page's meta after the fix-ups of the client: a page size, a total count
// and a total value always, and the paging cursor.
void fixUpMeta(QJsonObject &meta, int limit) {
    // With a limit of 20, a page size sent as the text "50" becomes the number 50, while a missing
    // one or "abc" becomes 20. A size already sent as a whole number is left alone.
    const QJsonValue pageSize = meta.value(QLatin1String("pageSize"));
    if (!jsonIsIntegerNumber(pageSize)) {
        const QString text = jsonIsPresent(pageSize) ? Sales::stringValue(pageSize) : QString::number(limit);
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        meta.insert(QStringLiteral("pageSize"), ok ? n : static_cast<qint64>(limit));
    }
    // Same idea, but the fallback is 0: "120" becomes 120, and a missing or unreadable total
    // becomes 0.
    const QJsonValue total = meta.value(QLatin1String("total"));
    if (!jsonIsIntegerNumber(total)) {
        bool ok = false;
        const qint64 n = jsonIsPresent(total) ? Sales::stringValue(total).toLongLong(&ok) : 0;
        meta.insert(QStringLiteral("total"), ok ? n : 0);
    }
    const QJsonValue totalValor = meta.value(QLatin1String("totalValor"));
    double valor = 0.0;
    if (totalValor.isDouble()) {
        valor = totalValor.toDouble();
    } else if (jsonIsPresent(totalValor)) {
        // Text is accepted too, but "inf" and "nan" convert without an error, so the result is
        // also tested for being finite: JSON has no way to hold such a number.
        bool ok = false;
        const double d = Sales::stringValue(totalValor).toDouble(&ok);
        valor = ok && std::isfinite(d) ? d : 0.0;
    }
    meta.insert(QStringLiteral("totalValor"), valor);
}

// Builds the query, fetches the body as raw bytes, has a worker decode it, completes the paging
// data and sorts the rows. A request or decoding that fails sets the failed flag, which is how a
// caller tells it from a page that is really empty.
QCoro::Task<OrderPage> readOrdersPage(HttpClient client, int limit, std::optional<QDate> startDate,
                                      std::optional<QDate> endDate, OrderPageQuery q) {
    OrderPage result;
    RequestOptions options;
    options.receiveTimeout = kPageReceiveTimeout;
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/orders"), {}, options);
    request.addQuery(QStringLiteral("limit"), QString::number(limit));
    // A cursor takes precedence over an offset: once a last id or a last timestamp is given, the
    // offset is not sent, and the page number stays at 1 because the cursor itself says where to
    // continue.
    if (!q.lastId.isEmpty() || q.lastTs) {
        request.addQuery(QStringLiteral("page"), QStringLiteral("1"));
        request.addQuery(QStringLiteral("pageSize"), QString::number(limit));
    } else if (q.offset > 0) {
        request.addQuery(QStringLiteral("offset"), QString::number(q.offset));
    }
    if (!q.lastId.isEmpty()) {
        request.addQuery(QStringLiteral("last_id"), q.lastId);
    }
    if (q.lastTs) {
        request.addQuery(QStringLiteral("last_ts"), q.lastTs->toString(Qt::ISODateWithMs));
    }
    if (startDate) {
        request.addQuery(QStringLiteral("start"), Sales::formatSqlDate(*startDate));
    }
    if (endDate) {
        request.addQuery(QStringLiteral("end"), Sales::formatSqlDate(*endDate));
    }
    // The same search text is sent under two names, q and cliente.
    if (!q.q.isEmpty()) {
        request.addQuery(QStringLiteral("q"), q.q);
        request.addQuery(QStringLiteral("cliente"), q.q);
    }
    if (!q.clienteId.isEmpty()) {
        request.addQuery(QStringLiteral("cliente_id"), q.clienteId);
    }
    if (!q.status.isEmpty()) {
        request.addQuery(QStringLiteral("status"), q.status);
    }
    if (q.includeTotals) {
        request.addQuery(QStringLiteral("includeTotals"), QStringLiteral("1"));
    }
    request.cancelToken = q.cancelToken;
    // The body is decoded on the worker with the page, not on this thread.
    request.responseType = ResponseType::Bytes;
    request.maxResponseBytes = HttpClient::kMaxJsonBody;

    const std::optional<HttpResponse> response = co_await tryFetch(client, std::move(request));
    // Bytes are expected here, so the test is for a blank body rather than for a JSON shape. A 200
    // with nothing in it counts as a failure, not as an empty page.
    if (!response || response->statusCode != 200 || response->rawBody.trimmed().isEmpty()) {
        result.failed = true;
        co_return result;
    }
    std::optional<DecodedOrdersPage> decoded;
    // A decoding that throws and one that gives no page end the same way, as a failed page.
    try {
        auto decoding = decodeOrdersPageInBackground(response->rawBody);
        decoded = co_await std::move(decoding);
    } catch (...) {
        decoded.reset();
    }
    if (!decoded) {
        result.failed = true;
        co_return result;
    }
    // A reference into the decoded result, whose rows are moved out further down. After that loop
    // only its places and its orders may still be read, not its rows.
    OrderPage &parsed = decoded->page;

    // An exception from here on does not set the failed flag: the page is returned with the meta
    // and rows it had by then.
    try {
        result.meta = parsed.meta;
        {
            // The cursor fields the service sent itself replace those of the parsed meta. Those it
            // did not send are left out here, so that the two checks below can derive them.
            const QJsonObject &c = decoded->serviceMeta;
            for (const char *key : {"has_more", "last_id", "last_ts"}) {
                const QString k = QLatin1String(key);
                if (c.contains(k)) {
                    result.meta.insert(k, c.value(k));
                }
            }
        }
        fixUpMeta(result.meta, limit);

        const qsizetype count = parsed.rows.size();
        // Must run before the sort and the moves below: the cursor is the last row as the service
        // ordered them, and after sorting the last row may be a different one. Taking that one
        // could skip or repeat orders on the next page.
        if (!result.meta.contains(QLatin1String("last_id")) && count > 0) {
            QString lastId = parsed.rows.last().orderNumber;
            if (lastId.isEmpty()) {
                lastId = decoded->lastNumeroPedido;
            }
            result.meta.insert(QStringLiteral("last_id"), lastId);
        }
        // Without word from the service a full page is taken to have a successor: with a limit of
        // 50, 50 rows give true and 49 give false. When the total is an exact multiple of the
        // limit, this leads to one last empty page.
        if (!result.meta.contains(QLatin1String("has_more"))) {
            result.meta.insert(QStringLiteral("has_more"), count >= limit);
        }

        // Newest first; the rows' maps and the list's rows move together.
        QList<qsizetype> order(count);
        // Row indexes are sorted instead of the rows, so one result can be applied to both lists.
        // With dates of Monday, Wednesday and Tuesday the index list becomes 1, 2, 0.
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::stable_sort(order.begin(), order.end(), [&decoded](qsizetype a, qsizetype b) {
            // The places must run parallel to the rows, one entry for each row in the same order,
            // since the row index is used on them directly.
            const OrderRowPlace &pa = decoded->places.at(a);
            const OrderRowPlace &pb = decoded->places.at(b);
            return newerFirst(RowOrderKey{pa.timestamp, pa.number}, RowOrderKey{pb.timestamp, pb.number});
        });
        result.rows.reserve(count);
        for (const qsizetype index : order) {
            // Each index occurs once in the list, so no row is taken after it has been moved out.
            result.rows.append(std::move(parsed.rows[index]));
        }
        result.orders = parsed.orders.reordered(order);
    } catch (...) {
        // What was gathered so far stands.
    }
    co_return result;
}

// A whole JSON number under the primary name is taken directly. Otherwise the text of either name
// is converted, so "17" gives 17, while "17a" or an empty text gives none.
std::optional<qint64> readWholeId(const QJsonObject &row, const char *primary, const char *alias) {
    const QJsonValue direct = row.value(QLatin1String(primary));
    if (jsonIsIntegerNumber(direct)) {
        return direct.toInteger();
    }
    bool ok = false;
    const qint64 n = readTextOf(row, {primary, alias}).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> noneWhenEmpty(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A short list of orders for display, from the same address as the page but without a cursor or
// totals. A failure gives an empty list, like having no orders.
QCoro::Task<QList<OrderSummary>> readRecentOrders(HttpClient client, int limit) {
    QList<OrderSummary> summaries;
    const std::optional<HttpResponse> response = co_await tryFetch(
        client, getRequest(QStringLiteral("/api/orders")).addQuery(QStringLiteral("limit"), QString::number(limit)));
    if (!response || response->statusCode != 200 || !response->data.isArray()) {
        co_return summaries;
    }
    QList<std::pair<RowOrderKey, OrderSummary>> keyed;
    for (const QJsonObject &row : jsonObjects(response->data)) {
        OrderSummary s;
        s.orderNumber = readTextOf(row, {"orderNumber", "numero_pedido"});
        s.clientName = readTextOf(row, {"clientName", "nome_cliente"});
        s.total = Sales::parseDouble(row.value(QLatin1String("total")));
        // A row with no number, no client and a zero total has nothing to show and is left out.
        // Any one of the three is enough to keep it.
        if (s.orderNumber.isEmpty() && s.clientName.isEmpty() && s.total == 0) {
            continue;
        }
        s.timestamp = readDateTime(jsonFirstOf(row, {"timestamp", "data_hora"}));
        s.transactionType = noneWhenEmpty(readTextOf(row, {"type", "tipo"}));
        s.usuario = noneWhenEmpty(readTextOf(row, {"usuario", "user"}));
        s.operadorNome = noneWhenEmpty(readTextOf(row, {"nome_completo", "nomeCompleto", "full_name", "display_name",
                                                    "operatorFullName", "operator_full_name",
                                                    "operador_nome_completo", "operadorNome"}));
        s.paymentStatus = noneWhenEmpty(readTextOf(row, {"statusPagamento", "status_pagamento", "paymentStatus"}));
        // Three outcomes: any of the flags being true marks the order paid, an explicit false
        // marks it unpaid, and when neither was sent the field keeps its initial value.
        if (anyTrue(row, {"alreadyPaid", "financeiro_imutavel", "financeiroImutavel"})) {
            s.alreadyPaid = true;
        } else if (row.value(QLatin1String("alreadyPaid")).isBool()) {
            s.alreadyPaid = false;
        }
        s.authenticationCode =
            noneWhenEmpty(readTextOf(row, {"authCode", "authenticationCode", "codigo_autenticacao", "codigo"}));
        s.clienteId = readWholeId(row, "clienteId", "cliente_id");
        s.pagamentoId = readWholeId(row, "pagamentoId", "pagamento_id");
        // The key has to be built before the next line moves the summary away, because it reads
        // the summary's timestamp and number.
        RowOrderKey key{s.timestamp, wholeNumber(s.orderNumber)};
        keyed.append({key, std::move(s)});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return newerFirst(a.first, b.first); });
    for (auto &entry : keyed) {
        // The limit is applied again after sorting, so if the service sends more than asked for,
        // the oldest rows are the ones dropped. A limit below 1 cuts nothing.
        if (limit >= 1 && summaries.size() >= limit) {
            break;
        }
        summaries.append(std::move(entry.second));
    }
    co_return summaries;
}

// The two answers taken to mean that the service does not have a batch route. Other failures may
// pass and must not switch a route off.
bool isUnsupportedStatus(int status) { return status == 404 || status == 405; }

QJsonArray textList(const QStringList &texts) {
    QJsonArray list;
    for (const QString &t : texts) {
        list.append(t);
    }
    return list;
}

// Asks for the items of many orders in one request, then reads singly each order that came back
// without rows. The state is a shared pointer held by value, so the flag can still be written if
// the data source is gone by the time the answer arrives.
QCoro::Task<QMap<QString, QList<QJsonObject>>> readItemsBatch(HttpClient client, State state,
                                                              QStringList orderNumbers) {
    QMap<QString, QList<QJsonObject>> result;
    if (orderNumbers.isEmpty()) {
        co_return result;
    }
    // Once the route is known to be missing, later calls with the same state skip straight to the
    // single reads.
    if (!state->itemsBatchUnsupported) {
        HttpRequest request =
            Sales::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/orders/items-batch"),
                                HttpBody::json(QJsonObject{{QStringLiteral("order_numbers"), textList(orderNumbers)}}));
        std::optional<HttpResponse> response;
        int failedStatus = 0;
        // Calls the client directly rather than through tryFetch, which would swallow the status.
        // The status is needed below to tell a missing route from a passing failure.
        try {
            response = co_await client.fetch(std::move(request));
        } catch (const ApiFailure &failure) {
            failedStatus = failure.statusCode();
        } catch (...) {
        }
        // The status may arrive in a returned answer as well as in an exception; both are brought
        // into the one variable before the test.
        if (response && isUnsupportedStatus(response->statusCode)) {
            failedStatus = response->statusCode;
        }
        if (isUnsupportedStatus(failedStatus)) {
            state->itemsBatchUnsupported = true;
        } else if (response && response->statusCode == 200 && response->data.isObject()) {
            const QJsonObject map = response->data.toObject();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                // An entry that is not a list is skipped, and its order is then read singly below.
                if (it.value().isArray()) {
                    result.insert(it.key(), jsonObjects(it.value()));
                }
            }
        }
    }

    for (const QString &number : orderNumbers) {
        // An empty list from the batch does not count as an answer, so an order that really has no
        // items costs one more request.
        bool answered = !result.value(number).isEmpty();
        if (!answered) {
            const QString wanted = number.trimmed();
            // The service may return a number without the blanks the caller gave it: " 12" is
            // answered by a filled entry "12". The entry keeps the service's spelling and is not
            // copied to the caller's.
            for (auto it = result.constBegin(); it != result.constEnd(); ++it) {
                if (it.key().trimmed() == wanted && !it.value().isEmpty()) {
                    answered = true;
                    break;
                }
            }
        }
        if (answered) {
            continue;
        }
        // One request after another: with the batch route missing, 20 orders mean 20 requests in
        // sequence.
        const QList<QJsonObject> rows = co_await readDetails(client, number);
        // Stored under the caller's spelling even when the read brought nothing, so a number that
        // went unanswered still has a key, with an empty list.
        result.insert(number, rows);
    }
    co_return result;
}

// --- payment side ---

QJsonObject buildFinancialStatus(const QJsonObject &b) {
    // Turns a payment body into a fixed set of keys. Unlike mergePayment, which skips what is
    // empty, it writes each key every time, zero amounts included, so a reader need not test for a
    // missing one.
    QJsonObject s;
    const QString status = readTextOf(b, {"statusPagamento", "status_pagamento", "status"});
    s.insert(QStringLiteral("statusPagamento"), status);
    // Words that close an order's finances. A part payment and a cancellation are among them, so
    // alreadyPaid in the result means closed to changes and not that the full amount came in. The
    // status is trimmed and lowered before the comparison: " Parcial " matches.
    static const QStringList closedWords = {QStringLiteral("pago"),      QStringLiteral("parcial"),
                                            QStringLiteral("paid"),      QStringLiteral("partial"),
                                            QStringLiteral("cancelado"), QStringLiteral("cancelada")};
    const bool closed = anyTrue(b, {"alreadyPaid", "blocked", "financeiro_imutavel"}) ||
                        closedWords.contains(status.trimmed().toLower());
    s.insert(QStringLiteral("alreadyPaid"), closed);
    const QString code = readTextOf(b, {"authenticationCode", "codigo_autenticacao", "authCode"});
    s.insert(QStringLiteral("authenticationCode"), code);
    auto amount = [&](const char *key, std::initializer_list<const char *> sources) {
        s.insert(QLatin1String(key), Sales::parseDouble(jsonFirstOf(b, sources)));
    };
    auto text = [&](const char *key, std::initializer_list<const char *> sources) {
        s.insert(QLatin1String(key), readTextOf(b, sources));
    };
    amount("valorOriginal", {"valorOriginal"});
    amount("valorRecebido", {"valorRecebido"});
    amount("valorPendente", {"valorPendente"});
    // Falls back on the received amount, so a body that has only valorRecebido of 80 shows 80 as
    // both paid and received.
    amount("valorPago", {"valorPago", "valor_pago", "valorRecebido"});
    amount("valorDesconto", {"valorDesconto", "valor_desconto", "descontoComercial"});
    text("motivoDesconto", {"motivoDesconto", "motivo_desconto"});
    amount("abatimentoDivida", {"abatimentoDivida", "abatimento_total", "valor_abatimento"});
    const QJsonValue offsets = jsonFirstOf(b, {"abatimentoDetalhe", "abatimento_detalhe"});
    // An explicit null when there are no offsets, which keeps the key in place.
    s.insert(QStringLiteral("abatimentoDetalhe"), jsonIsPresent(offsets) ? offsets : QJsonValue(QJsonValue::Null));
    amount("saldoDevedorRestante", {"saldoDevedorRestante", "saldo_devedor_restante", "remainingDebtBalance"});
    // This key and the next draw on the same four dates and differ only in which spelling comes
    // first.
    text("lastPaymentDate", {"lastPaymentDate", "dataPagamento", "data_pagamento", "dataConfirmacao"});
    text("dataPagamento", {"dataPagamento", "data_pagamento", "lastPaymentDate", "dataConfirmacao"});
    text("forma_pagamento", {"forma_pagamento", "formaPagamento", "paymentMethod"});
    text("forma_pagamento_2", {"forma_pagamento_2"});
    text("forma_pagamento_3", {"forma_pagamento_3"});
    text("forma_pagamento_4", {"forma_pagamento_4"});
    text("nome_pix", {"nome_pix", "pix_nome", "beneficiario"});
    text("chave_pix", {"chave_pix", "pixKey"});
    text("cpf_cnpj", {"cpf_cnpj", "pixCpfCnpj"});
    // The same code as under authenticationCode, for readers that use the short name.
    s.insert(QStringLiteral("authCode"), code);
    return s;
}

// Stops at the first form that gives a payment body, even one with little in it. None means that
// no form answered.
QCoro::Task<std::optional<QJsonObject>> readFinancialStatus(HttpClient client, QString orderNumber) {
    for (const QString &form : numberForms(orderNumber)) {
        const std::optional<HttpResponse> response =
            co_await tryFetch(client, getRequest(orderPath(form, "/payment")));
        if (response && response->statusCode == 200 && response->data.isObject()) {
            co_return buildFinancialStatus(response->data.toObject());
        }
    }
    co_return std::nullopt;
}

// Unlike the items batch, nothing is read singly when the batch fails: the caller gets an empty
// map, or one lacking some orders, and has to allow for both.
QCoro::Task<QMap<QString, QJsonObject>> readFinancialStatusesBatch(HttpClient client, State state,
                                                                    QStringList orderNumbers) {
    QMap<QString, QJsonObject> result;
    if (orderNumbers.isEmpty() || state->financeBatchUnsupported) {
        co_return result;
    }
    RequestOptions options;
    options.receiveTimeout = kPageReceiveTimeout;
    HttpRequest request = Sales::buildRequest(
        QStringLiteral("POST"), QStringLiteral("/api/orders/finance-batch"),
        HttpBody::json(QJsonObject{{QStringLiteral("order_numbers"), textList(orderNumbers)}}), options);
    std::optional<HttpResponse> response;
    int failedStatus = 0;
    try {
        response = co_await client.fetch(std::move(request));
    } catch (const ApiFailure &failure) {
        failedStatus = failure.statusCode();
    } catch (...) {
    }
    // Remembered in the shared state, so later calls return at once with an empty map and send
    // nothing.
    if (isUnsupportedStatus(failedStatus)) {
        state->financeBatchUnsupported = true;
        co_return result;
    }
    if (!response || response->statusCode != 200 || !response->data.isObject()) {
        co_return result;
    }
    const QJsonObject map = response->data.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().isObject()) {
            // Entries are passed on as the service wrote them, without buildFinancialStatus. A
            // reader cannot count on the fixed keys that the single read gives.
            result.insert(it.key(), it.value().toObject());
        }
    }
    co_return result;
}

// An answer without a code does not end the search, unlike in readFinancialStatus: the next form
// is tried until one gives a code that is not empty.
QCoro::Task<std::optional<QString>> readAuthenticationCode(HttpClient client, QString orderNumber) {
    for (const QString &form : numberForms(orderNumber)) {
        const std::optional<HttpResponse> response =
            co_await tryFetch(client, getRequest(orderPath(form, "/payment")));
        if (!response || response->statusCode != 200 || !response->data.isObject()) {
            continue;
        }
        const QString code = readTextOf(response->data.toObject(), {"codigo_autenticacao", "authCode", "auth_code",
                                                                "authenticationCode", "authentication_code",
                                                                "codigo"});
        if (!code.isEmpty()) {
            co_return code;
        }
    }
    co_return std::nullopt;
}

// Holds only what the caller set. With nothing usable in the change the body is empty, which
// writePaymentData takes as nothing to write.
QJsonObject buildPaymentDataBody(const SalesLocalDataSource::OrderPaymentDataChange &c) {
    QJsonObject body;
    if (c.pagamentoId && *c.pagamentoId > 0) {
        body.insert(QStringLiteral("pagamento_id"), *c.pagamentoId);
    }
    auto putText = [&body](const char *key, const std::optional<QString> &value) {
        // Blank text is left out like an unset field, so this body cannot be used to empty a
        // stored text.
        if (value && !value->trimmed().isEmpty()) {
            body.insert(QLatin1String(key), value->trimmed());
        }
    };
    putText("nome_pix", c.pixName);
    putText("chave_pix", c.pixKey);
    putText("tipo_chave_pix", c.pixKeyType);
    putText("contato_pix", c.pixContact);
    putText("cpf_cnpj", c.pixCpfCnpj);
    putText("banco_nome", c.bankName);
    putText("banco_codigo", c.bankCode);
    putText("agencia", c.bankAgency);
    putText("conta", c.bankAccount);
    putText("tipo_conta", c.bankAccountType);
    putText("tipo_pagamento", c.paymentType);
    // Clearing wins over an id given in the same change. The field is sent as 0 for clearing and
    // for an id below 1, as the id itself otherwise, and not at all when neither was set.
    if (c.clearResponsavelTrouxe) {
        body.insert(QStringLiteral("responsavel_trouxe_pagamento_id"), 0);
    } else if (c.responsavelTrouxePagamentoId) {
        const qint64 id = *c.responsavelTrouxePagamentoId;
        body.insert(QStringLiteral("responsavel_trouxe_pagamento_id"), id < 1 ? 0 : id);
    }
    return body;
}

// One attempt under one number; true only for a 200 or 201. False covers an empty number, an empty
// change, a failed request and a refusal alike.
QCoro::Task<bool> writePaymentData(HttpClient client, QString orderNumber,
                                   SalesLocalDataSource::OrderPaymentDataChange change) {
    const QString number = orderNumber.trimmed();
    if (number.isEmpty()) {
        co_return false;
    }
    const QJsonObject body = buildPaymentDataBody(change);
    if (body.isEmpty()) {
        co_return false;
    }
    // One order, one number: another form of the text (its digits alone, the
    // number without leading zeros) may be another order, and a write there
    // would put this payee on it. A 404 or any other failure stops here.
    const QString canonical = canonicalOrderNumber(number);
    // Reached by a text such as "QV-", which is not empty but has nothing left after its prefix.
    // Going on would address a path without an order number.
    if (canonical.isEmpty()) {
        co_return false;
    }
    HttpRequest request =
        Sales::buildRequest(QStringLiteral("POST"), orderPath(canonical, "/payment"), HttpBody::json(body));
    const std::optional<HttpResponse> response = co_await tryFetch(client, std::move(request));
    co_return response && (response->statusCode == 200 || response->statusCode == 201);
}

}  // namespace

QStringList SalesLocalDataSource::orderNumberCandidates(const QString &text) { return numberForms(text); }

QCoro::Task<std::optional<OrderDetail>> SalesLocalDataSource::fetchOrder(QString orderNumber) {
    return readOrder(client(), std::move(orderNumber));
}

// Takes the number exactly as given, as fetchOrderDetails does. A caller holding typed text can go
// through orderNumberCandidates or use fetchOrder, which tries the forms.
QCoro::Task<std::optional<QVariantMap>> SalesLocalDataSource::fetchOrderHeader(QString orderNumber) {
    return readHeader(client(), std::move(orderNumber));
}

QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::fetchOrderDetails(QString orderNumber) {
    return readDetails(client(), std::move(orderNumber));
}

QCoro::Task<std::optional<qint64>> SalesLocalDataSource::fetchNextOrderNumber() {
    return readNextOrderNumber(client());
}

QCoro::Task<QList<InsertedOrderItem>> SalesLocalDataSource::resolveInsertedItemsFromOrder(qint64 orderNumber) {
    return readInsertedItems(client(), orderNumber);
}

QCoro::Task<OrderPage> SalesLocalDataSource::fetchRecentOrdersPage(int limit, std::optional<QDate> startDate,
                                                                   std::optional<QDate> endDate,
                                                                   OrderPageQuery query) {
    return readOrdersPage(client(), limit, startDate, endDate, std::move(query));
}

QCoro::Task<QList<OrderSummary>> SalesLocalDataSource::fetchRecentOrders(int limit) {
    return readRecentOrders(client(), limit);
}

QCoro::Task<QMap<QString, QList<QJsonObject>>> SalesLocalDataSource::fetchOrderItemsBatch(QStringList orderNumbers) {
    // Passes a share of the instance state, so what this call learns about the batch route holds
    // for later calls on the same instance.
    return readItemsBatch(client(), m_impl->state, std::move(orderNumbers));
}

QCoro::Task<SalesLocalDataSource::OrderWithFinancialStatus> SalesLocalDataSource::fetchOrderWithFinancialStatus(
    QString orderNumber) {
    // This member is itself a coroutine, so the client handle is copied before the first await and
    // no member is touched after it; the instance may be gone by then.
    const HttpClient http = client();
    OrderRead read = co_await readOrderWithPayment(http, orderNumber);
    OrderWithFinancialStatus result;
    result.order = std::move(read.detail);
    // Left unset when the service gave no payment body, including the case where the order was
    // found only by its halves.
    if (read.payment) {
        result.financialStatus = buildFinancialStatus(*read.payment);
    }
    co_return result;
}

QCoro::Task<std::optional<QVariantMap>> SalesLocalDataSource::fetchOrderHeaderWithPayment(QString orderNumber) {
    return readHeaderWithPayment(client(), std::move(orderNumber));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::fetchOrderFinancialStatus(QString orderNumber) {
    return readFinancialStatus(client(), std::move(orderNumber));
}

QCoro::Task<QMap<QString, QJsonObject>> SalesLocalDataSource::fetchOrderFinancialStatusesBatch(
    QStringList orderNumbers) {
    return readFinancialStatusesBatch(client(), m_impl->state, std::move(orderNumbers));
}

// Gives the authentication code of the order's payment, not the payment's data;
// fetchOrderFinancialStatus is the one for those.
QCoro::Task<std::optional<QString>> SalesLocalDataSource::fetchOrderPayment(QString orderNumber) {
    return readAuthenticationCode(client(), std::move(orderNumber));
}

QCoro::Task<bool> SalesLocalDataSource::updateOrderPaymentData(QString orderNumber, OrderPaymentDataChange change) {
    return writePaymentData(client(), std::move(orderNumber), std::move(change));
}

}  // namespace qv
