/*
 * Turns product fields into the catalogue's texts and picture sizes. The functions keep no state
 * and can be called in any order. A missing price, an unknown unit or a number that is not finite
 * falls back to a fixed text or value instead of reaching the card.
 */
#include "presentation/features/produtos_recuperados/state/recuperados_catalogo_rules.h"

#include "core/utils/money_cents.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

QString previewProximoCodigoRecuperado(const QStringList &codigos) {
    // Starting at 0 makes an empty list give "001".
    qint64 greatest = 0;
    for (const QString &codigo : codigos) {
        const QString trimmed = codigo.trimmed();
        bool ok = false;
        const qint64 value = trimmed.toLongLong(&ok);
        // toLongLong also accepts a leading plus, so "+7" parses and is dropped here. A minus
        // passes this check, but a negative value then fails the comparison with greatest.
        const bool digitsOnly = !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(),
                                                                  [](QChar c) { return c.isDigit() || c == u'-'; });
        // The largest qint64 is left out so that greatest + 1 cannot overflow.
        if (ok && digitsOnly && value > greatest && value < std::numeric_limits<qint64>::max()) {
            greatest = value;
        }
    }
    return QStringLiteral("%1").arg(greatest + 1, 3, 10, QLatin1Char('0'));
}

QString normalizarUnidadeRecuperado(const std::optional<QString> &unidade) {
    const QString code = unidade.value_or(QStringLiteral("UN")).trimmed().toUpper();
    if (code == u"KG" || code == u"KILO" || code == u"QUILO") {
        return QStringLiteral("KG");
    }
    if (code == u"L" || code == u"LT" || code == u"LITRO" || code == u"LITROS") {
        return QStringLiteral("L");
    }
    return QStringLiteral("UN");
}

bool precoCatalogoRecuperadoDefinido(std::optional<double> precoSugerido) {
    // The finite test matters for infinity, which is above 0; NaN would already fail the
    // comparison.
    return precoSugerido && std::isfinite(*precoSugerido) && *precoSugerido > 0;
}

QString formatPrecoCatalogoRecuperado(std::optional<double> precoSugerido, bool porKg) {
    // This check also covers an absent price, which makes the dereference below valid.
    if (!precoCatalogoRecuperadoDefinido(precoSugerido)) {
        return QStringLiteral("Preço não definido");
    }
    QString text = brlCurrencyText(*precoSugerido);
    if (porKg) {
        text += u"/kg";
    }
    return text;
}

QString pillCatalogoRecuperado(bool porKg) {
    return porKg ? QStringLiteral("Por kg") : QStringLiteral("Por unidade");
}

QString statusCatalogoRecuperado(const CatalogoStatusInput &produto) {
    const QStringView nome = QStringView(produto.materialOrigemNome).trimmed();
    const QStringView origem = produto.revenda ? QStringView(u"Revenda") : (nome.isEmpty() ? QStringView(u"-") : nome);
    const QStringView estado = produto.ativo ? QStringView(u"Ativo") : QStringView(u"Inativo");
    // One allocation per line: a catalogue lays out thousands of them.
    QString line;
    // The separators and the stock label take 12 of the 32 extra characters, leaving 20, the
    // length of the longest qint64 with its sign.
    line.reserve(origem.size() + estado.size() + 32);
    line.append(origem).append(u" • ").append(estado);
    if (produto.revenda) {
        const double stock = std::isfinite(produto.estoqueProprio) ? produto.estoqueProprio : 0.0;
        // Rounded half away from zero; -0 reads 0.
        const qint64 whole = std::llround(stock);
        line.append(u" • Est.: ").append(QString::number(whole == 0 ? 0 : whole));
    }
    return line;
}

int thumbDecodePxRecuperado(double lado, double devicePixelRatio) {
    // A side of 120 at ratio 1.5 gives 180, and at ratio 2 gives 240, which is cut to 192. A
    // result that is not finite gives 48, since it could not be cast to int.
    const double px = std::round(lado * devicePixelRatio);
    return std::isfinite(px) ? static_cast<int>(std::clamp(px, 48.0, 192.0)) : 48;
}

}  // namespace qv
