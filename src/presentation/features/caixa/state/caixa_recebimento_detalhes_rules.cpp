/*
 * Judges payment parts held as loose JSON and says what may be done with them: reverse them,
 * attach a proof, or neither. The reversal test is built from the cash, abatement and movement-id
 * readers, and the list filter repeats that same test for each part, so a rule changed there
 * reaches both. The other functions deal with proof files: content type by name, kind by leading
 * bytes, and a file name for a PDF. Nothing is remembered between calls; the caller passes the
 * current rights each time.
 */
#include "presentation/features/caixa/state/caixa_recebimento_detalhes_rules.h"

#include "core/utils/json_values.h"

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

QString detalhesText(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

// Searches for the word anywhere in the lower-cased key or label, so a label "Dinheiro (loja)"
// counts as cash. The word itself must be given in lower case, or it can never match.
bool detalhesPartNames(const QJsonObject &part, const QString &word) {
    const QString key = detalhesText(jsonFirstOf(part, {"methodKey", "metodo"})).toLower();
    const QString label = detalhesText(part.value(u"method"_s)).toLower();
    return key.contains(word) || label.contains(word);
}

}  // namespace

QString CaixaRecebimentoDetalhesTexts::title(const QString &saleNumber) { return u"Detalhes — Venda "_s + saleNumber; }

QString CaixaRecebimentoDetalhesTexts::reverseQuestion(const QString &label, const QString &value) {
    return u"Estornar "_s + label + u" no valor de "_s + value + u"?\n"_s +
           u"O histórico será preservado e um lançamento compensatório será criado na sessão atual (ou fora de "
           u"sessão, se for PIX/cartão/transferência). A venda volta para pendente ou parcial.\n"_s +
           u"Se este for o único pagamento deste recebimento, crédito e permuta vinculados também serão estornados."_s;
}

qint64 caixaIdFromParte(const QJsonObject &part) {
    QJsonValue id = part.value(u"caixaId"_s);
    // The second spelling is tried only when the first is not present. A caixaId that is there but
    // unreadable ends as 0 without a look at caixa_id.
    if (!jsonIsPresent(id)) {
        id = part.value(u"caixa_id"_s);
    }
    if (!jsonIsPresent(id)) {
        return 0;
    }
    if (id.isDouble()) {
        return jsonInteger(id).value_or(0);
    }
    return jsonIdFromText(id).value_or(0);
}

bool isDinheiroParte(const QJsonObject &part) { return detalhesPartNames(part, u"dinheiro"_s); }

bool isAbatimentoParte(const QJsonObject &part) { return detalhesPartNames(part, u"abatimento"_s); }

bool permiteComprovanteParte(const QJsonObject &part) {
    const QJsonValue allowed = part.value(u"permiteComprovante"_s);
    // Only an explicit false forbids the proof; a missing field, or one that is not a boolean,
    // leaves the decision to the test below.
    if (allowed.isBool() && !allowed.toBool()) {
        return false;
    }
    return !jsonIsTrue(part.value(u"previsto"_s)) && !isAbatimentoParte(part);
}

bool partePodeEstornar(const QJsonObject &part, const CaixaPartReversalRights &rights) {
    if (!rights.canEstornar || rights.reversing || jsonIsTrue(part.value(u"previsto"_s)) || isAbatimentoParte(part)) {
        return false;
    }
    const QJsonValue verdict = part.value(u"podeEstornar"_s);
    // The service can only take the reversal away here: a true verdict does not skip the cash and
    // id tests that follow.
    if (verdict.isBool() && !verdict.toBool()) {
        return false;
    }
    if (isDinheiroParte(part) && !rights.caixaAberto) {
        return false;
    }
    // An id of 0 stands for absent or unreadable, so such a part is refused even when every other
    // rule lets it through.
    return caixaIdFromParte(part) > 0;
}

QList<QJsonObject> partesEstornaveis(const QList<QJsonObject> &partes, const CaixaPartReversalRights &rights) {
    QList<QJsonObject> out;
    for (const QJsonObject &part : partes) {
        if (partePodeEstornar(part, rights)) {
            out.append(part);
        }
    }
    return out;
}

QString caixaComprovanteContentType(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Takes what follows the last dot, in lower case: "recibo.v2.PNG" gives "png".
    const QString extension = dot < 0 ? u"pdf"_s : fileName.mid(dot + 1).toLower();
    if (extension == u"pdf"_s) {
        return u"application/pdf"_s;
    }
    if (extension == u"png"_s) {
        return u"image/png"_s;
    }
    return u"image/jpeg"_s;
}

bool caixaComprovanteNameIsImage(const QString &name) {
    const QString lower = name.toLower();
    return lower.endsWith(u".jpg"_s) || lower.endsWith(u".jpeg"_s) || lower.endsWith(u".png"_s) ||
           lower.endsWith(u".webp"_s);
}

CaixaComprovanteKind caixaComprovanteKind(const QByteArray &bytes) {
    if (bytes.startsWith("%PDF-")) {
        return CaixaComprovanteKind::pdf;
    }
    // RIFF is a container shared with other formats, such as WAV audio, so bytes 8 to 11 must also
    // read WEBP before it counts as an image.
    if (bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n") ||
        (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")) {
        return CaixaComprovanteKind::image;
    }
    return CaixaComprovanteKind::unknown;
}

QString caixaComprovantePdfFileName(const QString &saleNumber, qint64 nowMs) {
    const QString raw = u"comprovante_"_s + saleNumber + u"_"_s + QString::number(nowMs);
    QString safe;
    safe.reserve(raw.size() + 4);
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                             u == u'.' || u == u'_' || u == u'-';
        // Characters outside the set are dropped, not replaced: sale "12/A 3" at time 1000 gives
        // "comprovante_12A3_1000.pdf".
        if (allowed) {
            safe.append(c);
        }
    }
    // Never a name of dots alone, whatever the sale number held.
    while (safe.startsWith(u'.')) {
        safe.remove(0, 1);
    }
    return safe + u".pdf"_s;
}

}  // namespace qv
