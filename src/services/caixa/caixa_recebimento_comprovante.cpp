/*
 * Uploads the payment proofs that waited for a receivable to be confirmed, and turns payment
 * methods into storage keys and payment lists into one sentence. uploadPendingAfterConfirm reads
 * the receivable again, matches its last parts to the proofs and reports what was sent, failed or
 * skipped. The other two methods are pure text work. wholeNumber reads the JSON numbers for both
 * the upload and the summary.
 */
#include "services/caixa/caixa_recebimento_comprovante.h"

#include "core/logging/logger.h"
#include "domain/entities/cash_receivable.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/address/address_text_matching.h"

#include <QJsonValue>

#include <cmath>
#include <exception>
#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The whole part of a number, or of a text that reads as one; 0 otherwise.
qint64 wholeNumber(const QJsonValue &value) {
    // Rounds towards zero: 3.9 and " 3.9 " give 3, -2.7 gives -2. A null, a boolean or an object
    // leaves number at 0.
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok) {
            return 0;
        }
    }
    // A text such as "inf" parses without error, and casting it to qint64 would be undefined.
    if (!std::isfinite(number)) {
        return 0;
    }
    return static_cast<qint64>(std::trunc(number));
}

}  // namespace

QCoro::Task<CaixaComprovanteUploadResult> CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
    SalesLocalDataSource *source, QString orderNumber, qint64 receivableId, int newPartsCount,
    QList<CaixaPendingComprovante> pendingProofs) {
    CaixaComprovanteUploadResult result;
    const QString order = orderNumber.trimmed();
    if (receivableId <= 0 || order.isEmpty() || !source) {
        result.skipped = pendingProofs;
        co_return result;
    }
    if (pendingProofs.isEmpty()) {
        co_return result;
    }
    // source is not owned and must live until the last upload ends. An exception from this read
    // leaves the method, unlike one from an upload.
    const CashReceivableDetails details = co_await source->fetchCashReceivableDetails(receivableId);
    const QList<CashReceivablePart> &parts = details.partes;
    const qsizetype n = parts.size();
    if (n < 1 || newPartsCount <= 0 || n < newPartsCount) {
        result.skipped = pendingProofs;
        co_return result;
    }
    for (qsizetype i = 0; i < pendingProofs.size(); ++i) {
        const CaixaPendingComprovante &proof = pendingProofs.at(i);
        // The new parts are taken to be the last newPartsCount of the list. With 5 parts, 2 of
        // them new, partIndex 1 gives 5 - 2 + 1 = 4, the last part; partIndex 2 gives 5 and the
        // proof is skipped. A negative partIndex falls back on the proof's own place among the
        // pending ones.
        const qsizetype position = n - newPartsCount + (proof.partIndex >= 0 ? proof.partIndex : i);
        if (position < 0 || position >= n) {
            result.skipped.append(proof);
            continue;
        }
        const qint64 partNumber = wholeNumber(parts.at(position).value(u"parte"_s));
        if (partNumber <= 0) {
            result.skipped.append(proof);
            continue;
        }
        std::optional<QJsonObject> answer;
        // A failed upload is logged and the loop goes on; answer stays empty, which counts the
        // same as an upload that returned nothing.
        try {
            answer = co_await source->uploadOrderAttachment(proof.bytes, proof.fileName, proof.contentType, order,
                                                            u"pix"_s, static_cast<int>(partNumber), proof.methodKey);
        } catch (...) {
            debugPrint(u"CaixaRecebimentoComprovante: envio do comprovante falhou: "_s +
                       describeException(std::current_exception()));
        }
        if (answer) {
            ++result.sent;
        } else {
            result.failed.append(proof);
        }
    }
    co_return result;
}

QString CaixaRecebimentoComprovante::paymentMethodStorageKey(const QString &label) {
    // The order of the tests decides: "Cartão de crédito" holds both "cart" and "credito" and
    // becomes cartao. An unmatched label, the empty one included, becomes transferencia.
    const QString text = address::stripAccents(label.trimmed().toLower());
    if (text.contains(u"pix"_s)) {
        return u"pix"_s;
    }
    if (text.contains(u"dinheiro"_s) || text == u"cash"_s) {
        return u"dinheiro"_s;
    }
    if (text.contains(u"cart"_s)) {
        return u"cartao"_s;
    }
    if (text.contains(u"cheque"_s)) {
        return u"cheque"_s;
    }
    if (text.contains(u"permut"_s)) {
        return u"permuta"_s;
    }
    if (text.contains(u"credito"_s) || text.contains(u"conta_corrente"_s)) {
        return u"credito_cliente"_s;
    }
    return u"transferencia"_s;
}

QString CaixaRecebimentoComprovante::formatSummary(const QList<QJsonObject> &entries) {
    const QString none = u"Nenhum pagamento registrado."_s;
    QStringList texts;
    for (const QJsonObject &entry : entries) {
        const qint64 count = wholeNumber(entry.value(u"count"_s));
        if (count < 1) {
            continue;
        }
        const QString summary = entry.value(u"summary"_s).toString().trimmed();
        if (!summary.isEmpty()) {
            texts.append(summary);
            continue;
        }
        const QJsonValue methodValue = entry.value(u"method"_s);
        const QString method = methodValue.isString() ? methodValue.toString() : u"Outro"_s;
        // A count of 1 with "Abatimento" gives "1 abatimento"; 3 with "Pix" gives "3 pagamentos
        // com Pix".
        if (method.toLower().startsWith(u"abatimento"_s)) {
            texts.append(QString::number(count) + u" "_s + method.left(1).toLower() + method.mid(1));
        } else if (count == 1) {
            texts.append(u"1 pagamento com "_s + method);
        } else {
            texts.append(QString::number(count) + u" pagamentos com "_s + method);
        }
    }
    if (texts.isEmpty()) {
        return none;
    }
    if (texts.size() == 1) {
        return texts.first();
    }
    // Three texts a, b and c become "a, b e c"; two become "a e b".
    const QString last = texts.takeLast();
    return texts.join(u", "_s) + u" e "_s + last;
}

}  // namespace qv
