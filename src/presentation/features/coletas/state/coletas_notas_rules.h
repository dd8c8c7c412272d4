#pragma once

// How the driver's notes read on the notes screen, without widgets.
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// The date under a note: its `created_at` as text; beyond 19 characters the
// first 19 with the first "T" made a blank ("2024-05-02T14:03:09.123" reads
// "2024-05-02 14:03:09"); a shorter text as it is; empty when missing.
QString notaDataTexto(const QJsonObject &nota);

// The note's `texto` as text (empty when missing).
QString notaTexto(const QJsonObject &nota);

// The id the store removes the note by: its `id` as text, empty when missing.
QString notaId(const QJsonObject &nota);

// A note typed in the field: trimmed, none when blank (nothing is added).
std::optional<QString> notaParaAdicionar(const QString &digitado);

}  // namespace qv
