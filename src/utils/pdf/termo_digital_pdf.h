#pragma once

// The evidence PDF of a signed digital term: the term's data, the materials,
// the legal text, the signature and selfie, the tablet's evidence data, the
// SHA-256 of a canonical evidence record (printed on every page), an optional
// public verification QR, and landscape sheets with every photo of the term
// (six a sheet), each with its own SHA-256.
#include "domain/entities/termo_digital.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

struct TermoDigitalPdfResult {
    QByteArray bytes;
    QString sha256Pdf;        // of `bytes`, 64 lower-case hex digits
    QString sha256Evidencia;  // of the canonical evidence record
};

namespace termo_digital_pdf {

// One photo of the term as printed.
struct FotoEvidencia {
    QString rotulo;
    QByteArray bytes;
    QString sha256;
};

// Typographic characters replaced by plain ones ("–" by "-", "º" by "o", ...).
QString textoPdfSeguro(const QString &text);
std::optional<QByteArray> bytesDeDataUrl(const QString &text);
// The load photos first, then each item's photos; undecodable ones left out.
QList<FotoEvidencia> coletarFotosEvidencia(const TermoDigitalPayload &payload);
// The canonical evidence record as compact JSON (UTF-8), keys in their fixed
// order; `agora` stands in for an absent acceptance time.
QByteArray registroEvidencia(const TermoDigitalSession &session, const QList<FotoEvidencia> &fotos,
                             const QDateTime &agora);

}  // namespace termo_digital_pdf

// Throws UserFacingException when the writer fails.
TermoDigitalPdfResult gerarTermoDigitalPdf(const TermoDigitalSession &session,
                                           const std::optional<QString> &codigoValidacao = std::nullopt,
                                           const std::optional<QString> &urlVerificacao = std::nullopt);

}  // namespace qv
