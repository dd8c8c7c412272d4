/*
 * Turns a client's credit events and their summary into the display texts and dot colours of a
 * timeline. The functions hold no state and can be called in any order. Missing values become "-",
 * "?" or a dropped line instead of an error, so a partly filled event still yields usable text.
 */
#include "presentation/features/clients/state/client_credito_eventos_rules.h"

#include "core/utils/api_date_time.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"

namespace qv {

QString creditoEventoDataTexto(const std::optional<QString> &dataEm) {
    if (!dataEm || dataEm->trimmed().isEmpty()) {
        return QStringLiteral("-");
    }
    // Text that does not parse is shown exactly as stored, so an odd date stays visible instead of
    // turning into "-".
    const std::optional<QDateTime> at = parseApiDateTime(*dataEm);
    if (!at || !at->isValid()) {
        return *dataEm;
    }
    return at->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString creditoEventoResultadoTexto(const CreditoEventoCliente &evento) {
    // Settlement is tested first, so a settled event taken from the statement still shows its
    // payoff. With diasQuitacao 30 and diasAtraso 5 the text is "Quitou em 30d (+5d atraso)";
    // without diasQuitacao it starts "Quitou em ?d".
    if (evento.quitou) {
        QString text = QStringLiteral("Quitou em ") +
                       (evento.diasQuitacao ? QString::number(*evento.diasQuitacao) : QStringLiteral("?")) +
                       QLatin1Char('d');
        const qint64 atraso = evento.diasAtraso.value_or(0);
        // Zero, negative and missing delays all leave the suffix out.
        if (atraso >= 1) {
            text += QStringLiteral(" (+") + QString::number(atraso) + QStringLiteral("d atraso)");
        }
        return text;
    }
    if (evento.isExtrato()) {
        return QStringLiteral("Sem snapshot PRE — inferido do extrato");
    }
    return evento.status.isEmpty() ? QStringLiteral("Em andamento") : evento.status;
}

std::optional<quint32> creditoEventoStatusCor(const QString &status) {
    // Upper-casing makes the match ignore case, but the text is not trimmed, so a status with
    // stray spaces gets no colour of its own.
    const QString s = status.toUpper();
    if (s == QLatin1String("QUITADA")) {
        return clientScoreColors::kGreen700;
    }
    if (s == QLatin1String("VINCULADA")) {
        return clientScoreColors::kBlue700;
    }
    if (s == QLatin1String("REGISTRADA")) {
        return clientScoreColors::kOrange700;
    }
    if (s == QLatin1String("HISTORICO")) {
        return clientScoreColors::kGrey600;
    }
    return std::nullopt;
}

QString creditoEventoTitulo(const CreditoEventoCliente &evento) {
    return evento.tipoMovimento + QStringLiteral(" — ") + clientScoreMoney(evento.valor);
}

QStringList creditoEventoDetalhes(const CreditoEventoCliente &evento) {
    QStringList lines;
    const auto filled = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    if (filled(evento.finalidade)) {
        lines.append(QStringLiteral("Finalidade: ") + *evento.finalidade);
    }
    if (filled(evento.classificacaoRisco)) {
        lines.append(QStringLiteral("Risco: ") + *evento.classificacaoRisco);
    }
    // Tests for presence, not for a positive amount, so a limit of zero still gets its line.
    if (evento.limiteCalculado) {
        lines.append(QStringLiteral("Limite na epoca: ") + clientScoreMoney(*evento.limiteCalculado));
    }
    // The commercial score decides whether the line appears at all; the other two only fill it.
    // With comercial 700, confianca none and exposicao 40 it reads "Scores: comercial 700 ·
    // confianca - · exposicao 40".
    if (evento.comercial) {
        const auto score = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        lines.append(QStringLiteral("Scores: comercial ") + score(evento.comercial) + QStringLiteral(" · confianca ") +
                     score(evento.confianca) + QStringLiteral(" · exposicao ") + score(evento.exposicao));
    }
    if (filled(evento.usuarioNome)) {
        lines.append(QStringLiteral("Operador: ") + *evento.usuarioNome);
    }
    if (!evento.condicoes.isEmpty()) {
        lines.append(QStringLiteral("Condicoes: ") + evento.condicoes.join(QStringLiteral("; ")));
    }
    if (!evento.motivos.isEmpty()) {
        lines.append(QStringLiteral("Motivos: ") + evento.motivos.join(QStringLiteral("; ")));
    }
    return lines;
}

QString creditoEventosContagem(const CreditoEventosResumo &resumo) {
    return QString::number(resumo.total) + QStringLiteral(" evento(s) — ") + QString::number(resumo.comSnapshot) +
           QStringLiteral(" com snapshot PRE, ") + QString::number(resumo.quitadas) + QStringLiteral(" quitada(s)");
}

QString creditoEventosAguardandoQuitacao(qint64 comSnapshot) {
    return QStringLiteral("Ha ") + QString::number(comSnapshot) +
           QStringLiteral(" concessao(oes) com snapshot. A qualidade das decisoes aparece apos a quitacao.");
}

}  // namespace qv
