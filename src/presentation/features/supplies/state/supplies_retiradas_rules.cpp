/*
 * Turns the service's stock movements into the rows of the withdrawals list, then filters, counts,
 * describes and edits them. prepararRetiradas keeps the outgoing movements of a period, sorts them
 * and builds rows that share one movement list, using the item and category lookups made by
 * catalogoRetiradas. filtrarRetiradas returns positions in that row list, and resumoRetiradas
 * needs the same list to make sense of them. Editing takes a separate path: edicaoDeRetirada fills
 * a form from a record, the escolher functions change it, validarEdicao checks it and
 * corpoEdicaoRetirada builds the body to send.
 */
#include "presentation/features/supplies/state/supplies_retiradas_rules.h"

#include "core/async/in_slices.h"
#include "core/utils/api_date_time.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "presentation/features/supplies/state/supplies_retirada_rules.h"

#include <QSet>

#include <algorithm>
#include <vector>
#include <cmath>

namespace qv {

namespace {
// A withdrawal is counted to the third decimal.
constexpr int kDecimaisRetirada = 3;
}  // namespace

namespace {

// 30 × 86,400 seconds; the constant below is 6 × 86,400, because the week preset counts today as
// its seventh day.
constexpr qint64 kTrintaDiasSegRetiradas = 2'592'000;
constexpr qint64 kSeisDiasSegRetiradas = 518'400;

QString textoRetiradaDe(const QJsonObject &registro, const char *key) {
    return jsonTextForm(registro.value(QLatin1String(key)));
}

// The local calendar fields of a moment as one number (days, then
// milliseconds of the day), for the period test and the order: the moments of
// the service are read as local calendar time, and this spares a time-zone
// lookup per movement.
qint64 chaveCalendario(const QDateTime &momento) {
    // The day number is 64-bit, so the product does not overflow. The date and time are taken as
    // the QDateTime holds them, with no conversion here.
    return momento.date().toJulianDay() * 86'400'000 + momento.time().msecsSinceStartOfDay();
}

// The calendar key of a moment written as local clock time without a zone,
// "yyyy-MM-dd HH:mm[:ss[.zzz]]" with a "T" or a blank, read by a plain scan
// (the common form of the service, tens of thousands per answer); none for
// any other text, which the general reader then reads.
std::optional<qint64> chaveTextoLocal(const QString &text) {
    const qsizetype n = text.size();
    // 16 characters is the form up to the minutes, 19 adds seconds and 23 adds three fraction
    // digits. Lengths 17, 18 and 20 pass here but are refused further down. The lower bound also
    // makes the fixed positions up to 15 valid to read.
    if (n < 16 || n > 23) {
        return std::nullopt;
    }
    // Accepts the digits 0 to 9 only, so a sign, a blank or another script's digit sends the text
    // to the general reader.
    const auto digits = [&text](qsizetype at, qsizetype count, int &out) {
        out = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const QChar c = text.at(i);
            if (c < u'0' || c > u'9') {
                return false;
            }
            out = out * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (!digits(0, 4, y) || text.at(4) != u'-' || !digits(5, 2, mo) || text.at(7) != u'-' || !digits(8, 2, d) ||
        (text.at(10) != u'T' && text.at(10) != u' ') || !digits(11, 2, h) || text.at(13) != u':' ||
        !digits(14, 2, mi)) {
        return std::nullopt;
    }
    if (n > 16) {
        if (n < 19 || text.at(16) != u':' || !digits(17, 2, sec)) {
            return std::nullopt;
        }
        if (n > 19) {
            if (n < 21 || text.at(19) != u'.' || !digits(20, n - 20, ms)) {
                return std::nullopt;
            }
            // Scales a short fraction to milliseconds: ".5" has length 21, so the loop runs twice
            // and 5 becomes 500; ".25" runs once and becomes 250.
            for (qsizetype i = n - 20; i < 3; ++i) {
                ms *= 10;
            }
        }
    }
    const QDate date(y, mo, d);
    // An impossible date such as 30 February, or an hour of 24, is not decided here but left to
    // the general reader.
    if (!date.isValid() || h > 23 || mi > 59 || sec > 59) {
        return std::nullopt;
    }
    // Must give the same number as chaveCalendario for the same clock time, since keys from both
    // are compared and sorted together. 01:02:03.5 adds ((1 × 60 + 2) × 60 + 3) × 1000 + 500 =
    // 3,723,500 to the day's part.
    return date.toJulianDay() * 86'400'000 + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
}

}  // namespace

// The comparison is exact and case-sensitive; an empty or unknown origin counts as consumption.
TipoRetirada tipoRetiradaDeOrigem(const QString &origem) {
    if (origem == QLatin1String("EPI_FUNCIONARIO")) {
        return TipoRetirada::epi;
    }
    if (origem == QLatin1String("AJUSTE")) {
        return TipoRetirada::ajuste;
    }
    return TipoRetirada::consumo;
}

TipoRetirada tipoRetirada(const QJsonObject &retirada) { return tipoRetiradaDeOrigem(textoRetiradaDe(retirada, "origem")); }

QString rotuloTipoRetirada(TipoRetirada tipo) {
    switch (tipo) {
        case TipoRetirada::epi:
            return RetiradasTexts::epi;
        case TipoRetirada::ajuste:
            return RetiradasTexts::ajuste;
        case TipoRetirada::consumo:
            break;
    }
    return RetiradasTexts::consumo;
}

quint32 corTipoRetirada(TipoRetirada tipo) {
    switch (tipo) {
        case TipoRetirada::epi:
            return 0xFFFF9800;
        case TipoRetirada::ajuste:
            return 0xFF9C27B0;
        case TipoRetirada::consumo:
            break;
    }
    return 0xFF2196F3;
}

std::optional<qint64> idDeRetirada(const QJsonValue &value) { return jsonIdFromText(value); }

// The day is chosen after conversion to local time: at three hours behind UTC, 01:00 UTC on the
// 2nd gives midnight of the 1st.
QDateTime inicioDoDia(const QDateTime &momento) {
    return QDateTime(momento.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
}

// The last millisecond of the day belongs to the period, because prepararRetiradas drops only keys
// greater than this end.
QDateTime fimDoDia(const QDateTime &momento) {
    return QDateTime(momento.toLocalTime().date(), QTime(23, 59, 59, 999), Qt::LocalTime);
}

QString formatDateOnly(const QDateTime &momento) {
    const QDate dia = momento.toLocalTime().date();
    return QStringLiteral("%1/%2/%3")
        .arg(dia.day(), 2, 10, QLatin1Char('0'))
        .arg(dia.month(), 2, 10, QLatin1Char('0'))
        .arg(dia.year());
}

QString formatarDataRetirada(const QJsonValue &valor) {
    const std::optional<QDateTime> momento = readApiDateTime(valor);
    if (!momento || !momento->isValid()) {
        // subtituloRetirada compares against this exact dash to leave the date out, so both places
        // must change together.
        return QStringLiteral("-");
    }
    return momento->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString PeriodoRetiradas::rotulo() const {
    return formatDateOnly(inicio) + QStringLiteral(" até ") + formatDateOnly(fim);
}

// Both ends keep the clock time of now. prepararRetiradas widens them to whole days, so 30 days
// back from 31 March lists 1 to 31 March, both included.
PeriodoRetiradas periodoRetiradasInicial(const QDateTime &agora) {
    return {agora.addSecs(-kTrintaDiasSegRetiradas), agora};
}

PeriodoRetiradas periodoRetiradasAplicado(const QDateTime &inicio, const QDateTime &fim) {
    // The end is stored as the start of its day, not its last moment; prepararRetiradas extends it
    // with fimDoDia. A period with equal ends therefore still covers one whole day.
    return {inicioDoDia(inicio), inicioDoDia(fim)};
}

PeriodoRetiradas periodoRetiradasPreset(PresetPeriodoRetiradas preset, const QDateTime &agora) {
    switch (preset) {
        case PresetPeriodoRetiradas::hoje:
            return periodoRetiradasAplicado(agora, agora);
        case PresetPeriodoRetiradas::semana:
            // On the 10th this gives the 4th to the 10th, seven calendar days.
            return periodoRetiradasAplicado(agora.addSecs(-kSeisDiasSegRetiradas), agora);
        case PresetPeriodoRetiradas::mes: {
            const QDate hoje = agora.toLocalTime().date();
            return periodoRetiradasAplicado(
                QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0), Qt::LocalTime), agora);
        }
    }
    // Reached only by a value outside the three presets, which is treated as today.
    return periodoRetiradasAplicado(agora, agora);
}

CatalogoRetiradas catalogoRetiradas(const QList<QJsonObject> &itens, const QList<QJsonObject> &categorias) {
    QHash<qint64, QString> nomePorCategoria;
    for (const QJsonObject &categoria : categorias) {
        if (const std::optional<qint64> id = idDeRetirada(categoria.value(QLatin1String("id")))) {
            // When a category id is repeated, the last name read replaces the earlier ones.
            nomePorCategoria.insert(*id, textoRetiradaDe(categoria, "nome"));
        }
    }
    CatalogoRetiradas catalogo;
    for (const QJsonObject &item : itens) {
        const std::optional<qint64> id = idDeRetirada(item.value(QLatin1String("id")));
        if (!id) {
            continue;
        }
        const std::optional<qint64> categoriaId = idDeRetirada(item.value(QLatin1String("categoria_id")));
        // An item without a category is stored too, with an empty id, so that preencherLinha can
        // tell it from an item missing from the catalogue. For a repeated item id the first entry
        // fixes the category id, while the name stored below comes from the last entry that has a
        // category.
        if (!catalogo.categoriaIdPorItem.contains(*id)) {
            catalogo.categoriaIdPorItem.insert(*id, categoriaId);
        }
        if (categoriaId) {
            // A category id with no matching category gives an empty name, which the subtitle and
            // the details then leave out.
            catalogo.categoriaPorItem.insert(*id, nomePorCategoria.value(*categoriaId));
        }
    }
    return catalogo;
}

namespace {

// Who received the withdrawal: destinatarioRetirada over the read fields.
QString destinatarioDeMovimento(const SupplyMovementRow &m) {
    QString nome = m.funcionarioNome.trimmed();
    if (nome.isEmpty()) {
        nome = m.usuarioLogin.trimmed();
    }
    return nome;
}

// Appends the text lower-cased as QString::toLower does: ASCII by a plain
// map, anything else through toLower (which maps character by character, so
// the parts lower-cased one by one join to the whole lower-cased).
void appendLower(QString &out, const QString &text) {
    const qsizetype n = text.size();
    const char16_t *from = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        // One character beyond ASCII sends the whole text through toLower. The check runs before
        // the output grows, so nothing is left half written.
        if (from[i] >= 0x80) {
            out += text.toLower();
            return;
        }
    }
    const qsizetype at = out.size();
    out.resize(at + n);
    // The pointer is taken after the resize, which may move the buffer.
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + at;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = from[i];
        to[i] = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
}

// A kept movement: its place in the answer and its moment's calendar key.
struct ChaveRetirada {
    qint64 momento;
    // Also settles the order of movements with the same moment.
    int at;
};

// Fills a fresh row from the movement at `at` of the answer's rows.
void preencherLinha(RetiradaLinha &linha, const std::shared_ptr<const QList<SupplyMovementRow>> &movimentos,
                    qsizetype at, qint64 momento, const CatalogoRetiradas &catalogo) {
    // Each row shares ownership of the movement list, so its index stays usable for as long as the
    // row lives, even after the other rows are gone.
    linha.movimentos = movimentos;
    linha.indice = at;
    const SupplyMovementRow &m = movimentos->at(at);
    linha.momento = momento;
    linha.tipo = tipoRetiradaDeOrigem(m.origem);
    if (m.itemId) {
        const auto found = catalogo.categoriaIdPorItem.constFind(*m.itemId);
        if (found != catalogo.categoriaIdPorItem.constEnd()) {
            // Records that the catalogue knows the item, even when the id copied below is empty;
            // the category filter relies on this flag.
            linha.itemCarregado = true;
            linha.categoriaIdItem = found.value();
        }
        linha.categoria = catalogo.categoriaPorItem.value(*m.itemId);
    }
    linha.destinatario = destinatarioDeMovimento(m);
    linha.cracha = m.cracha;
    // The ten searched texts joined by blanks, lower-cased.
    const QString *partes[] = {&m.itemNome,   &m.variacaoDescricao, &m.usuarioLogin, &m.funcionarioNome,
                               &m.observacao, &m.quantidade,        nullptr,         &linha.categoria,
                               &linha.destinatario, &linha.cracha};
    // Takes the place of the null entry in the list above, since the label is computed here rather
    // than stored in the movement or the row. The list also points at the row's category,
    // recipient and badge, so these must be set before the loops read them.
    const QString rotulo = rotuloTipoRetirada(linha.tipo);
    // Nine blanks separate ten texts. The sum only sizes the reservation; lower-casing may
    // lengthen some non-ASCII text, and the string then grows by itself.
    qsizetype tamanho = 9;
    for (const QString *parte : partes) {
        tamanho += (parte ? parte : &rotulo)->size();
    }
    QString busca;
    busca.reserve(tamanho);
    bool primeira = true;
    for (const QString *parte : partes) {
        if (!primeira) {
            busca += QLatin1Char(' ');
        }
        primeira = false;
        appendLower(busca, parte ? *parte : rotulo);
    }
    linha.busca = std::move(busca);
}

}  // namespace

const SupplyMovementRow &RetiradaLinha::movimento() const {
    // A static empty movement lets the method return a reference in every case, including a
    // default-made row without a list or an index out of range.
    static const SupplyMovementRow vazio;
    return movimentos && indice >= 0 && indice < movimentos->size() ? movimentos->at(indice) : vazio;
}

QList<RetiradaLinha> prepararRetiradas(QList<SupplyMovementRow> lidas, const CatalogoRetiradas &catalogo,
                                       const PeriodoRetiradas &periodo) {
    // The rows stay where the answer's reading left them; each listed row
    // points at its own.
    const auto movimentos = std::make_shared<const QList<SupplyMovementRow>>(std::move(lidas));
    // Whole local days at both ends, whatever clock time the period carries.
    const qint64 desde = chaveCalendario(inicioDoDia(periodo.inicio));
    const qint64 ate = chaveCalendario(fimDoDia(periodo.fim));
    // The kept rows' moments and places first; the rows themselves are built
    // once, already in order (newest first, ties in the answer's order).
    // Each movement's moment is read on its own, so a long answer is read in
    // slices on the worker threads; the kept ones are then gathered in order.
    constexpr qsizetype kFatia = 4096;
    const qsizetype lidos = movimentos->size();
    // One slot per movement, sized beforehand, lets each slice write only its own elements without
    // a lock. A slot left empty means that the movement is not listed.
    std::vector<std::optional<qint64>> momentos(static_cast<size_t>(lidos));
    const auto ler = [&](qsizetype de, qsizetype ate_) {
        for (qsizetype at = de; at < ate_; ++at) {
            const SupplyMovementRow &m = movimentos->at(at);
            // Only a type that was sent as text and is exactly "SAIDA" counts; entries and other
            // types are passed over.
            if (!m.tipoTexto || m.tipo != QLatin1String("SAIDA")) {
                continue;
            }
            std::optional<qint64> chave;
            // The quick scan is tried on text only; any other value, or a text it does not take,
            // goes to readApiDateTime. A movement whose moment neither can read is dropped, as it
            // cannot be placed in a period.
            if (m.dataMovimentacaoTexto) {
                chave = chaveTextoLocal(m.dataMovimentacao);
            }
            if (!chave) {
                const std::optional<QDateTime> momento = readApiDateTime(m.dataMovimentacaoValor());
                if (!momento || !momento->isValid()) {
                    continue;
                }
                chave = chaveCalendario(*momento);
            }
            // Both bounds are inclusive.
            if (*chave < desde || *chave > ate) {
                continue;
            }
            momentos[static_cast<size_t>(at)] = chave;
        }
    };
    // The loop after this call reads every slot, so it depends on all slices being finished when
    // inSlices returns.
    inSlices(lidos, kFatia, ler);
    std::vector<ChaveRetirada> chaves;
    chaves.reserve(static_cast<size_t>(lidos));
    for (qsizetype at = 0; at < lidos; ++at) {
        if (const std::optional<qint64> &chave = momentos[static_cast<size_t>(at)]) {
            chaves.push_back({*chave, static_cast<int>(at)});
        }
    }
    // std::sort does not keep the order of equal elements, so the place in the answer is compared
    // as well; the result is then the same on every run.
    std::sort(chaves.begin(), chaves.end(), [](const ChaveRetirada &a, const ChaveRetirada &b) {
        return a.momento != b.momento ? a.momento > b.momento : a.at < b.at;
    });
    // Each row is built on its own (the catalogue only read), so a long answer
    // is built in slices on the worker threads.
    const qsizetype total = static_cast<qsizetype>(chaves.size());
    QList<RetiradaLinha> linhas(total);
    // The pointer is taken once, before the slices start, so that the threads write to separate
    // rows and none goes through the list's own detach check.
    RetiradaLinha *destino = linhas.data();
    const auto construir = [&](qsizetype de, qsizetype ate_) {
        for (qsizetype i = de; i < ate_; ++i) {
            const ChaveRetirada &chave = chaves[static_cast<size_t>(i)];
            preencherLinha(destino[i], movimentos, chave.at, chave.momento, catalogo);
        }
    };
    inSlices(total, kFatia, construir);
    return linhas;
}

// Converts the JSON records to typed rows and follows the same path as the other overload, so both
// apply the same selection and order.
QList<RetiradaLinha> prepararRetiradas(const QList<QJsonObject> &movimentos, const CatalogoRetiradas &catalogo,
                                       const PeriodoRetiradas &periodo) {
    QList<SupplyMovementRow> linhas;
    linhas.reserve(movimentos.size());
    for (const QJsonObject &movimento : movimentos) {
        linhas.append(supplyMovementRowOf(movimento));
    }
    return prepararRetiradas(std::move(linhas), catalogo, periodo);
}

QString tituloRetirada(const QJsonObject &retirada) {
    const QJsonValue nome = retirada.value(QLatin1String("item_nome"));
    // A name that is present but empty is still used as it is; only an absent or null one gives
    // the "Item #12" form.
    if (jsonIsPresent(nome)) {
        return jsonTextForm(nome);
    }
    return QStringLiteral("Item #") + textoRetiradaDe(retirada, "item_id");
}

QString tituloRetirada(const RetiradaLinha &linha) {
    if (linha.movimento().itemNomePresente) {
        return linha.movimento().itemNome;
    }
    // Rare: the id's own text form is read from the record.
    return tituloRetirada(linha.registro());
}

QString valorRetirada(const RetiradaLinha &linha) {
    return QStringLiteral("Qtd ") +
           (linha.movimento().quantidadePresente ? linha.movimento().quantidade : QStringLiteral("-"));
}

QString subtituloRetirada(const RetiradaLinha &linha) {
    QStringList partes{rotuloTipoRetirada(linha.tipo)};
    const QString data = formatarDataRetirada(linha.movimento().dataMovimentacaoValor());
    if (data != QLatin1String("-")) {
        partes << data;
    }
    if (!linha.destinatario.isEmpty()) {
        partes << linha.destinatario;
    }
    // The row holds a badge for any type that has one, but the subtitle shows it for protective
    // equipment only.
    if (linha.tipo == TipoRetirada::epi && !linha.cracha.isEmpty()) {
        partes << QStringLiteral("Crachá: ") + linha.cracha;
    }
    if (!linha.categoria.isEmpty()) {
        partes << linha.categoria;
    }
    return partes.join(QStringLiteral(" • "));
}

QString valorRetirada(const QJsonObject &retirada) {
    const QJsonValue quantidade = retirada.value(QLatin1String("quantidade"));
    return QStringLiteral("Qtd ") + (jsonIsPresent(quantidade) ? jsonTextForm(quantidade) : QStringLiteral("-"));
}

QList<int> filtrarRetiradas(const QList<RetiradaLinha> &linhas, const FiltroRetiradas &filtro) {
    // The row's search text is already lower-cased, so the typed text must be too, or capitals
    // would never match.
    const QString busca = filtro.busca.trimmed().toLower();
    // A blank recipient switches this filter off. Any other is compared exactly as given, which
    // suits the names returned by destinatariosDisponiveis.
    const QString destinatario = filtro.destinatario.trimmed().isEmpty() ? QString() : filtro.destinatario;
    QList<int> filtradas;
    filtradas.reserve(linhas.size());
    for (int at = 0; at < linhas.size(); ++at) {
        const RetiradaLinha &linha = linhas.at(at);
        // With a category chosen, a row whose item is not in the catalogue is left out whatever
        // the category.
        if (filtro.categoria && (!linha.itemCarregado || linha.categoriaIdItem != filtro.categoria)) {
            continue;
        }
        if (!destinatario.isEmpty() && linha.destinatario != destinatario) {
            continue;
        }
        // The typed text must occur as one unbroken piece. It may span two neighbouring texts,
        // since they are joined by a blank, but words in another order do not match.
        if (!busca.isEmpty() && !linha.busca.contains(busca)) {
            continue;
        }
        // The position is kept, not the row, so the result is valid only with this same list in
        // this same order.
        filtradas.append(at);
    }
    return filtradas;
}

ResumoRetiradas resumoRetiradas(const QList<RetiradaLinha> &linhas, const QList<int> &filtradas) {
    ResumoRetiradas resumo;
    // The total includes adjustments, which have no counter of their own: 2 EPI, 3 consumption and
    // 1 adjustment give a total of 6 with 2 and 3.
    resumo.total = static_cast<int>(filtradas.size());
    for (const int at : filtradas) {
        switch (linhas.at(at).tipo) {
            case TipoRetirada::epi:
                ++resumo.epi;
                break;
            case TipoRetirada::consumo:
                ++resumo.consumo;
                break;
            case TipoRetirada::ajuste:
                break;
        }
    }
    return resumo;
}

QStringList destinatariosDisponiveis(const QList<RetiradaLinha> &linhas) {
    QSet<QString> vistos;
    QStringList nomes;
    for (const RetiradaLinha &linha : linhas) {
        if (!linha.destinatario.isEmpty() && !vistos.contains(linha.destinatario)) {
            vistos.insert(linha.destinatario);
            nomes.append(linha.destinatario);
        }
    }
    // Plain QString order compares character codes, so capitals come before small letters and
    // accented letters after the unaccented ones.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

QList<LinhaDetalheRetirada> detalhesRetirada(const RetiradaLinha &linha) {
    const SupplyMovementRow &m = linha.movimento();
    QList<LinhaDetalheRetirada> linhas;
    if (!linha.categoria.isEmpty()) {
        linhas.append({QStringLiteral("Categoria: ") + linha.categoria});
    }
    linhas.append({QStringLiteral("Tipo: ") + rotuloTipoRetirada(linha.tipo)});
    linhas.append({QStringLiteral("Quantidade: ") + m.quantidade});
    linhas.append({QStringLiteral("Data: ") + formatarDataRetirada(m.dataMovimentacaoValor())});
    if (m.variacaoDescricaoPresente) {
        linhas.append({QStringLiteral("Variação: ") + m.variacaoDescricao});
    }
    // The person line depends on the type: deliveries and consumption show the recipient, while an
    // adjustment shows the login that recorded it, or a dash when there is none.
    switch (linha.tipo) {
        case TipoRetirada::epi:
            linhas.append({QStringLiteral("Entregue a: ") + linha.destinatario, true, true});
            if (!linha.cracha.isEmpty()) {
                linhas.append({QStringLiteral("Crachá: ") + linha.cracha});
            }
            break;
        case TipoRetirada::consumo:
            linhas.append({QStringLiteral("Recebido por: ") + linha.destinatario, true, true});
            break;
        case TipoRetirada::ajuste:
            linhas.append({QStringLiteral("Registrado por: ") +
                               (m.usuarioLoginPresente ? m.usuarioLogin : QStringLiteral("-")),
                           false, true});
            break;
    }
    if (!m.observacao.isEmpty()) {
        linhas.append({QStringLiteral("Obs: ") + m.observacao});
    }
    return linhas;
}

// ---- editing ------------------------------------------------------------------

std::optional<EdicaoRetirada> edicaoDeRetirada(const QJsonObject &retirada) {
    const std::optional<qint64> id = idDeRetirada(retirada.value(QLatin1String("id")));
    // Without an id above 0 there is no record to edit, so no form is made.
    if (!id || *id <= 0) {
        return std::nullopt;
    }
    EdicaoRetirada edicao;
    edicao.id = *id;
    edicao.itemId = idDeRetirada(retirada.value(QLatin1String("item_id")));
    edicao.variacaoId = idDeRetirada(retirada.value(QLatin1String("variacao_id")));
    // Turns the stored origin into the form's own type code; corpoEdicaoRetirada maps it back. A
    // record with an unknown origin opens as "CONSUMO" and is saved as such.
    switch (tipoRetirada(retirada)) {
        case TipoRetirada::epi:
            edicao.tipo = QStringLiteral("EPI");
            break;
        case TipoRetirada::ajuste:
            edicao.tipo = QStringLiteral("AJUSTE");
            break;
        case TipoRetirada::consumo:
            edicao.tipo = QStringLiteral("CONSUMO");
            break;
    }
    edicao.codigoFuncionario = idDeRetirada(retirada.value(QLatin1String("codigo_funcionario")));
    const std::optional<double> quantidade = tryParseServiceDecimal(retirada.value(QLatin1String("quantidade")));
    // A quantity that does not read as a number stays in the form as its raw text, for
    // validarEdicao to judge.
    edicao.quantidade = quantidade ? decimalEditText(*quantidade, kDecimaisRetirada) : textoRetiradaDe(retirada, "quantidade");
    edicao.observacao = textoRetiradaDe(retirada, "observacao");
    return edicao;
}

QList<QJsonObject> itensEdicaoRetirada(const QList<QJsonObject> &itens) {
    QList<QJsonObject> oferecidos;
    for (const QJsonObject &item : itens) {
        const QJsonValue controla = item.value(QLatin1String("controla_estoque"));
        // The text "true" in any case is accepted here besides what jsonIsTrue takes.
        if (jsonIsTrue(controla) ||
            (controla.isString() && controla.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)) {
            oferecidos.append(item);
        }
    }
    return oferecidos;
}

void escolherTipoEdicao(EdicaoRetirada &edicao, const QString &tipo) {
    edicao.tipo = tipo.isEmpty() ? QStringLiteral("CONSUMO") : tipo;
    // The body carries the employee whatever the type, so a code left from an earlier "EPI" choice
    // would be sent with the new type.
    if (edicao.tipo != QLatin1String("EPI")) {
        edicao.codigoFuncionario.reset();
    }
}

void escolherItemEdicao(EdicaoRetirada &edicao, std::optional<qint64> itemId) {
    edicao.itemId = itemId;
    // The variation was chosen for the previous item, so it is cleared on every choice, even when
    // the same item is picked again.
    edicao.variacaoId.reset();
}

double quantidadeEdicao(const QString &texto) {
    // The edit's own stricter rule: a thousands point with a decimal comma
    // ("1.234,5") is refused rather than read.
    const TypedNumberRule estrita{.decimals = kDecimaisRetirada, .groupingWithDecimalsRefused = true};
    // A text that does not read gives 0, which validarEdicao refuses with the same test as a typed
    // zero.
    return readTypedNumber(texto, estrita).value().value_or(0);
}

ValidacaoEdicao validarEdicao(const EdicaoRetirada &edicao) {
    // The checks run in a fixed order and the first failure is returned, so a form lacking both
    // item and quantity reports the item.
    if (!edicao.itemId) {
        return ValidacaoEdicao::semItem;
    }
    // Written as "not above 0" so that a value that is not a number would be refused as well.
    if (!(quantidadeEdicao(edicao.quantidade) > 0)) {
        return ValidacaoEdicao::quantidadeInvalida;
    }
    if (edicao.tipo == QLatin1String("EPI") && !edicao.codigoFuncionario) {
        return ValidacaoEdicao::semColaborador;
    }
    return ValidacaoEdicao::pronta;
}

QJsonObject corpoEdicaoRetirada(const EdicaoRetirada &edicao, const QString &usuarioLogin) {
    // An absent id is sent as an explicit null, so its key is always in the body.
    const auto idOuNull = [](const std::optional<qint64> &id) {
        return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
    };
    // Nothing is validated here: a form that validarEdicao has not accepted could go out with a
    // null item or a quantity of 0.
    QString origem = QStringLiteral("CONSUMO");
    if (edicao.tipo == QLatin1String("EPI")) {
        origem = QStringLiteral("EPI_FUNCIONARIO");
    } else if (edicao.tipo == QLatin1String("AJUSTE")) {
        origem = QStringLiteral("AJUSTE");
    }
    const QString login = usuarioLogin.trimmed();
    // The note is sent even when empty, so clearing it in the form reaches the service as an empty
    // text.
    return QJsonObject{
        {QStringLiteral("item_id"), idOuNull(edicao.itemId)},
        {QStringLiteral("variacao_id"), idOuNull(edicao.variacaoId)},
        {QStringLiteral("tipo"), QStringLiteral("SAIDA")},
        {QStringLiteral("quantidade"), quantidadeEdicao(edicao.quantidade)},
        {QStringLiteral("origem"), origem},
        {QStringLiteral("codigo_funcionario"), idOuNull(edicao.codigoFuncionario)},
        {QStringLiteral("usuario_login"), login.isEmpty() ? QStringLiteral("unknown") : login},
        {QStringLiteral("observacao"), edicao.observacao.trimmed()},
    };
}

}  // namespace qv
