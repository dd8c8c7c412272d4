/*
 * Decides each dumpster's marker colour and converts colours to and from text. sincronizarCores
 * merges the rows' own colours with those read by lerCoresDoAparelho into a map keyed by dumpster
 * id, and corMarcadorDaLinha looks rows up in it. Both ways of building a map admit only ids above
 * 0, so a row without an id falls to the default colour.
 */
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace qv::cacambas {

std::optional<CorArgb> corDeHex(const QString &text) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#'))) {
        digits.remove(0, 1);
    }
    // Opaque alpha is added before the length check, so "#FF6D00" becomes "FFFF6D00" and both
    // accepted forms meet the same test for 8 digits.
    if (digits.size() == 6) {
        digits.prepend(QStringLiteral("FF"));
    }
    if (digits.size() != 8) {
        return std::nullopt;
    }
    // toUInt alone is too lenient, as it accepts a leading plus sign, so each character is checked
    // as well.
    const bool allHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
    bool ok = false;
    const uint argb = digits.toUInt(&ok, 16);
    if (!allHex || !ok) {
        return std::nullopt;
    }
    return CorArgb{argb};
}

QString corParaHex(CorArgb colour) {
    // The width of 6 is a minimum, so the mask is what removes the alpha digits. Zero padding
    // keeps blue as "#0000FF".
    return QStringLiteral("#%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

qint64 chaveCorDumpster(const QJsonObject &row) { return firstPositiveInt(row, {"cacamba_id", "id"}); }

qint64 chaveCorHistorico(const QJsonObject &row) { return firstPositiveInt(row, {"cacamba_id"}); }

QHash<qint64, CorArgb> sincronizarCores(const QList<QJsonObject> &cacambas, const QList<QJsonObject> &mapa,
                                       const QList<QJsonObject> &historico,
                                       const QHash<qint64, CorArgb> &coresDoAparelho) {
    QHash<qint64, CorArgb> cores;
    // The ids whose colour came from a row; `cores` alone can't tell those from device or default
    // colours.
    QSet<qint64> daService;
    const auto visit = [&](const QJsonObject &row, qint64 id) {
        if (id <= 0) {
            return;
        }
        if (const auto own = corDeHex(toText(row.value(QLatin1String("cor_marcador"))))) {
            cores.insert(id, *own);
            daService.insert(id);
            return;
        }
        // Without this check, a later row lacking a colour would overwrite the service's colour
        // with the device's.
        if (daService.contains(id)) {
            return;
        }
        cores.insert(id, coresDoAparelho.value(id, kCorMarcadorPadrao));
    };
    // The order of the three loops decides conflicts: if dumpster 7 has "#E53935" here and
    // "#43A047" in a history row, the history colour wins.
    for (const QJsonObject &row : cacambas) {
        visit(row, chaveCorDumpster(row));
    }
    for (const QJsonObject &row : mapa) {
        visit(row, chaveCorDumpster(row));
    }
    for (const QJsonObject &row : historico) {
        visit(row, chaveCorHistorico(row));
    }
    return cores;
}

CorArgb corMarcadorDaLinha(const QHash<qint64, CorArgb> &cores, const QJsonObject &row) {
    return cores.value(chaveCorDumpster(row), kCorMarcadorPadrao);
}

QHash<qint64, CorArgb> lerCoresDoAparelho(const QString &stored) {
    QHash<qint64, CorArgb> cores;
    if (stored.trimmed().isEmpty()) {
        return cores;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
    // Text that fails to parse gives a null document, which is not an object and so ends here too.
    if (!document.isObject()) {
        return cores;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        if (!ok || id <= 0) {
            continue;
        }
        if (const auto colour = corDeHex(toText(it.value()))) {
            cores.insert(id, *colour);
        }
    }
    return cores;
}

QString escreverCoresDoAparelho(const QHash<qint64, CorArgb> &cores) {
    QJsonObject object;
    for (auto it = cores.begin(); it != cores.end(); ++it) {
        // JSON names must be text, so the id is written in decimal, as lerCoresDoAparelho parses
        // it. Alpha is not stored, so a colour reads back opaque.
        object.insert(QString::number(it.key()), corParaHex(it.value()));
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace qv::cacambas
