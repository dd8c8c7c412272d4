/*
 * Interprets the JSON record of a remote document for display and decides what can be done with
 * it. Values pass through textoDe first, so a field may arrive as text, number or boolean, and
 * missing ones become empty text. The label, colour and filter functions then work on the status
 * text, and subtitulo joins the results into one line. No state is kept between calls.
 */
#include "presentation/features/velmora/state/velmora_remoto_status.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <limits>

namespace qv {

// The list order is the order of the chips on the screen, and rotulo looks its labels up here as
// well.
QList<VelmoraRemotoFiltro> VelmoraRemotoStatus::filtros() {
    return {{Texts::kTodos, Texts::kRotuloTodos},         {Texts::kAguardando, Texts::kRotuloAguardando},
            {Texts::kEmUso, Texts::kRotuloEmUso},         {Texts::kAssinado, Texts::kRotuloAssinado},
            {Texts::kExpirado, Texts::kRotuloExpirado},   {Texts::kCancelado, Texts::kRotuloCancelado}};
}

QString VelmoraRemotoStatus::rotulo(const QString &status) {
    const QString chave = status.toLower();
    for (const VelmoraRemotoFiltro &filtro : filtros()) {
        if (filtro.chave != Texts::kTodos && filtro.chave == chave) {
            return filtro.rotulo;
        }
    }
    return status.isEmpty() ? Texts::kVazio : status;
}

VelmoraRemotoCor VelmoraRemotoStatus::cor(const QString &status) {
    const QString chave = status.toLower();
    if (chave == Texts::kAguardando || chave == Texts::kEmUso) {
        return VelmoraRemotoCor::primaria;
    }
    if (chave == Texts::kAssinado) {
        return VelmoraRemotoCor::verde;
    }
    if (chave == Texts::kExpirado || chave == Texts::kCancelado) {
        return VelmoraRemotoCor::erro;
    }
    return VelmoraRemotoCor::apagada;
}

bool VelmoraRemotoStatus::cancelavel(const QString &status) {
    return status == Texts::kAguardando || status == Texts::kEmUso;
}

// Comparing JSON values checks the type too: the text "true" or the number 1 in "temPdf" does not
// offer the PDF.
bool VelmoraRemotoStatus::oferecePdf(const QString &status, const QJsonValue &temPdf) {
    return status == Texts::kAssinado && temPdf == QJsonValue(true);
}

bool VelmoraRemotoStatus::passaNoFiltro(const QString &status, const QString &filtro) {
    return filtro == Texts::kTodos || status.toLower() == filtro;
}

// Keeps the order of the documents handed in.
QList<QJsonObject> VelmoraRemotoStatus::filtrar(const QList<QJsonObject> &documentos, const QString &filtro) {
    QList<QJsonObject> out;
    for (const QJsonObject &documento : documentos) {
        if (passaNoFiltro(status(documento), filtro)) {
            out.append(documento);
        }
    }
    return out;
}

QString VelmoraRemotoStatus::textoDe(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The range is checked before the cast because converting a double outside qint64 is
        // undefined. The maximum rounds up to 2^63 as a double, hence the strict comparison. 42.0
        // gives "42"; 12.5 and 1e20 fall through to the general form.
        if (std::isfinite(number) && number == std::floor(number) &&
            std::abs(number) < static_cast<double>(std::numeric_limits<qint64>::max())) {
            return QString::number(static_cast<qint64>(number));
        }
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

QString VelmoraRemotoStatus::status(const QJsonObject &documento) { return textoDe(documento.value(Texts::kStatus)); }

QString VelmoraRemotoStatus::codigo(const QJsonObject &documento) {
    const QJsonValue novo = documento.value(Texts::kCodigoAcesso);
    // Presence decides, not content: an empty "codigoAcesso" stays empty and the older key is not
    // read.
    if (!novo.isUndefined() && !novo.isNull()) {
        return textoDe(novo);
    }
    return textoDe(documento.value(Texts::kCodigoAcessoAntigo));
}

QString VelmoraRemotoStatus::titulo(const QJsonObject &documento) {
    const QString titulo = textoDe(documento.value(Texts::kTitulo));
    return titulo.trimmed().isEmpty() ? Texts::kTituloPadrao : titulo;
}

// Going through textoDe accepts both 42 and " 42 "; 4.5 becomes "4.5" and fails the parse.
std::optional<qint64> VelmoraRemotoStatus::id(const QJsonObject &documento) {
    bool ok = false;
    const qint64 id = textoDe(documento.value(Texts::kId)).trimmed().toLongLong(&ok);
    if (!ok || id <= 0) {
        return std::nullopt;
    }
    return id;
}

QString VelmoraRemotoStatus::dataCriacao(const QJsonValue &criadoEm) {
    const QString texto = textoDe(criadoEm).trimmed();
    if (texto.isEmpty()) {
        return {};
    }
    // A time with an offset stands for its UTC instant; a time without one
    // keeps the clock time written, read as UTC so that no gap or overlap of
    // this computer's zone moves or refuses it. Never this computer's zone.
    QDateTime quando = QDateTime::fromString(texto, Qt::ISODateWithMs);
    // A time specification other than local means the text carried "Z" or an offset:
    // "2024-05-10T14:30:00-03:00" is shown as 17:30.
    if (quando.isValid() && quando.timeSpec() != Qt::LocalTime) {
        quando = quando.toUTC();
    } else {
        const QDateTime comoUtc = QDateTime::fromString(texto + QStringLiteral("Z"), Qt::ISODateWithMs);
        if (comoUtc.isValid()) {
            quando = comoUtc;
        } else if (quando.isValid()) {
            // Reached by texts that parse without the added "Z" but not with it, such as a date
            // alone; the date and time parsed are kept and marked as UTC.
            quando = QDateTime(quando.date(), quando.time(), Qt::UTC);
        } else {
            return {};
        }
    }
    return quando.toString(Texts::kFormatoData);
}

// The label is "—" for an empty status, so the line has at least that part. A full one reads "K7 ·
// Aguardando · 10/05/2024 14:30".
QString VelmoraRemotoStatus::subtitulo(const QJsonObject &documento) {
    QStringList partes;
    for (const QString &parte : {codigo(documento), rotulo(status(documento)),
                                 dataCriacao(documento.value(Texts::kCriadoEm))}) {
        if (!parte.isEmpty()) {
            partes.append(parte);
        }
    }
    return partes.join(Texts::kSeparador);
}

}  // namespace qv
