// A punch's row contents: which badges each layout shows and in what order,
// which actions the punch offers to whom, and the texts of punches whose
// name, reference or time are missing or unreadable.
#include "presentation/features/employees/state/ponto_registro_linha.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The context finds a punch's type, metadata and deviation by this id, so a test must insert them
// under the same number. The defaults make an active punch that is not manual.
QJsonObject batida(qint64 id, const QString &dataHora = u"2025-03-07 08:17:00"_s) {
    return QJsonObject{{u"id"_s, id}, {u"data_hora"_s, dataHora}, {u"nome_funcionario"_s, u"Ana Souza"_s},
                       {u"cpf_ponto"_s, u"12345678901"_s}, {u"status"_s, u"ATIVO"_s}};
}

// The punch is taken by value, so the caller's object stays as it was and the helpers can be
// nested. Without a category the key is left out, not written empty.
QJsonObject invalidada(QJsonObject registro, const QString &categoria = QString()) {
    registro.insert(u"status"_s, u"INVALIDADO"_s);
    if (!categoria.isEmpty()) {
        registro.insert(u"categoria_invalidacao"_s, categoria);
    }
    return registro;
}

// A confirmation may lack the name of who confirmed: the flag alone settles the state, and the
// name only changes the texts.
QJsonObject confirmada(QJsonObject registro, const QString &por = QString()) {
    registro.insert(u"justificativa_confirmada"_s, true);
    if (!por.isEmpty()) {
        registro.insert(u"usuario_confirmacao_login"_s, por);
    }
    return registro;
}

// Only "origem" makes the punch manual; the login and the reason feed its tooltip and note.
QJsonObject manual(QJsonObject registro) {
    registro.insert(u"origem"_s, u"MANUAL"_s);
    registro.insert(u"usuario_inclusao_login"_s, u"joao"_s);
    registro.insert(u"motivo_manual"_s, u"Esqueceu de bater"_s);
    return registro;
}

// The time is fixed at that of the default punch. Rows take their shown time from the punch
// itself, not from here.
BatidaClassificada tipo(TipoBatidaPonto t) { return {QDateTime(QDate(2025, 3, 7), QTime(8, 17)), t}; }

// A duplicate may come without a base time, in which case its tooltip shows a dash.
PontoRegistroMetadados meta(PontoModoIdentificacao modo, bool duplicata = false,
                            std::optional<QDateTime> base = std::nullopt) {
    return {modo, duplicata, base};
}

// fora is the part beyond the tolerance, not the whole delay. With 12 the difference is 12 + 5 =
// 17 minutes, which fits the planned 8:00 and the default punch at 08:17.
DesvioBatida desvio(DesvioTolerancia status, int fora) {
    DesvioBatida d;
    d.status = status;
    d.minutosForaTolerancia = fora;
    d.diferencaMinutos = status == DesvioTolerancia::ok ? 0 : fora + 5;
    d.horarioPrevisto = {8, 0};
    d.toleranciaMinutos = 5;
    d.tipo = TipoBatidaPonto::entrada;
    return d;
}

// Comparing the texts as a list checks the order of the badges as well as their presence.
QStringList textos(const QList<PontoBadge> &badges) {
    QStringList out;
    for (const PontoBadge &b : badges) {
        out.append(b.texto);
    }
    return out;
}

// Actions are told apart by their tooltips, so the order of the buttons is checked too.
QStringList acoes(const PontoRegistroLinha &linha) {
    QStringList out;
    for (const PontoRegistroAcaoItem &a : linha.acoes) {
        out.append(a.tooltip);
    }
    return out;
}

// The pointer leads into the list passed in and lasts only as long as that list, so keep the row
// in a named variable, not a temporary. The first badge of the kind is returned, and nullptr when
// there is none.
const PontoBadge *badgeDo(const QList<PontoBadge> &badges, PontoBadgeTipo t) {
    for (const PontoBadge &b : badges) {
        if (b.tipo == t) {
            return &b;
        }
    }
    return nullptr;
}

}  // namespace

TEST(PontoRegistroLinha, BadgesAndActionsOfEachKindOfPunch) {
    // An empty optional means that the context has no entry for the punch, which is how a row
    // looks before or without that calculation. The two badge lists around the actions belong to
    // the wide layout, and cartao is the single list of the card.
    struct Caso {
        const char *nome;
        QJsonObject registro;
        std::optional<BatidaClassificada> classificada;
        std::optional<PontoRegistroMetadados> metadados;
        std::optional<DesvioBatida> desvio;
        QStringList antesAcoes;
        QStringList depoisAcoes;
        QStringList cartao;
        // The same punch is built twice, for an HR manager and for anyone else, since the actions
        // depend on both.
        QStringList acoesRh;
        QStringList acoesOutros;
    };
    const QString hist = u"Historico da batida"_s;
    const QString inval = u"Invalidar batida"_s;
    const QString reat = u"Reativar batida"_s;
    const QString conf = u"Confirmar invalidacao"_s;
    using M = PontoModoIdentificacao;
    using D = DesvioTolerancia;
    // A delay earns a badge only for the minutes beyond the tolerance: 12 gives "Atraso +12min", 0
    // gives none. A duplicate shows "Duplicada" in place of its type, and its action names the
    // duplicate. A manual punch moves its mode badge ahead of the actions, so it does not appear
    // again after them. Confirming an invalidation is offered only to HR and only while it is
    // pending; reactivating stays available to both after the confirmation.
    const Caso casos[] = {
        {"on time: mode and type only", batida(1), tipo(TipoBatidaPonto::entrada), meta(M::facial),
         desvio(D::ok, 0), {}, {u"Facial"_s, u"Entrada"_s}, {u"Facial"_s, u"Entrada"_s}, {hist, inval}, {hist, inval}},
        {"late but 0 min beyond tolerance", batida(2), tipo(TipoBatidaPonto::entrada), meta(M::facial),
         desvio(D::tarde, 0), {}, {u"Facial"_s, u"Entrada"_s}, {u"Facial"_s, u"Entrada"_s}, {hist, inval},
         {hist, inval}},
        {"late beyond tolerance", batida(3), tipo(TipoBatidaPonto::entrada), meta(M::biometria),
         desvio(D::tarde, 12), {}, {u"Biometria"_s, u"Entrada"_s, u"Atraso +12min"_s},
         {u"Biometria"_s, u"Entrada"_s, u"Atraso +12min"_s}, {hist, inval}, {hist, inval}},
        // The tab may still hold a type for it: an invalidated punch shows none.
        {"invalidated, pending HR", invalidada(batida(4), u"BATIDA_INCORRETA"_s), tipo(TipoBatidaPonto::saida),
         std::nullopt, std::nullopt, {u"INVALIDADA"_s, u"Batida incorreta"_s, u"PENDENTE RH"_s}, {},
         {u"INVALIDADA"_s, u"Batida incorreta"_s, u"PENDENTE RH"_s}, {hist, conf, reat}, {hist, reat}},
        {"invalidated, confirmed", confirmada(invalidada(batida(5)), u"rh.bia"_s), std::nullopt, std::nullopt,
         std::nullopt, {u"INVALIDADA"_s, u"CONFIRMADA RH"_s}, {}, {u"INVALIDADA"_s, u"CONFIRMADA RH"_s},
         {hist, reat}, {hist, reat}},
        {"invalidated manual: Manual only on the card", manual(invalidada(batida(6))), std::nullopt, std::nullopt,
         std::nullopt, {u"INVALIDADA"_s, u"PENDENTE RH"_s}, {}, {u"INVALIDADA"_s, u"PENDENTE RH"_s, u"Manual"_s},
         {hist, conf, reat}, {hist, reat}},
        {"active manual", manual(batida(7)), tipo(TipoBatidaPonto::entrada), meta(M::manual), std::nullopt,
         {u"Manual"_s}, {u"Entrada"_s}, {u"Manual"_s, u"Entrada"_s}, {hist, inval}, {hist, inval}},
        {"duplicate saida", batida(8), tipo(TipoBatidaPonto::saida),
         meta(M::facial, true, QDateTime(QDate(2025, 3, 7), QTime(17, 0))), std::nullopt, {},
         {u"Facial"_s, u"Duplicada"_s}, {u"Facial"_s, u"Duplicada"_s}, {hist, u"Invalidar duplicata"_s},
         {hist, u"Invalidar duplicata"_s}},
        {"extra", batida(9), tipo(TipoBatidaPonto::extra), meta(M::cartao), std::nullopt, {},
         {u"Cartao"_s, u"Batida extra"_s}, {u"Cartao"_s, u"Batida extra"_s}, {hist, inval}, {hist, inval}},
        {"interval punches", batida(10), tipo(TipoBatidaPonto::saidaIntervalo), std::nullopt, std::nullopt, {},
         {u"Interv."_s}, {u"Interv."_s}, {hist, inval}, {hist, inval}},
        {"unclassified", batida(11), std::nullopt, meta(M::senha), std::nullopt, {}, {u"Senha"_s}, {u"Senha"_s},
         {hist, inval}, {hist, inval}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 id = caso.registro.value(u"id"_s).toInteger();
        // A new context for each case keeps the entries of one punch from reaching the next.
        PontoRegistroLinhaContexto ctx;
        if (caso.classificada) {
            ctx.classificacao.insert(id, *caso.classificada);
        }
        if (caso.metadados) {
            ctx.metadados.insert(id, *caso.metadados);
        }
        if (caso.desvio) {
            ctx.desvios.insert(id, *caso.desvio);
        }
        // Set before the row is built, because the actions are worked out then and stored in it.
        ctx.gestorRh = true;
        const PontoRegistroLinha rh = montarLinhaRegistro(caso.registro, ctx);
        EXPECT_EQ(textos(rh.badgesAntesAcoes), caso.antesAcoes);
        EXPECT_EQ(textos(rh.badgesDepoisAcoes), caso.depoisAcoes);
        EXPECT_EQ(textos(rh.badgesCartao), caso.cartao);
        EXPECT_EQ(acoes(rh), caso.acoesRh);
        EXPECT_EQ(rh.id, id);
        // The flag follows the punch's own status, even for the case whose context still holds a
        // type.
        EXPECT_EQ(rh.invalidada, caso.registro.value(u"status"_s) == u"INVALIDADO"_s);
        // Nothing else in the context changes, so a difference in the actions can only come from
        // the role.
        ctx.gestorRh = false;
        EXPECT_EQ(acoes(montarLinhaRegistro(caso.registro, ctx)), caso.acoesOutros);
    }
}

TEST(PontoRegistroLinha, APunchWithoutIdHasBadgesButNoActionsAndNoDeviation) {
    // Invalidated, pending and seen by HR: with an id this punch would offer the history, the
    // confirmation and the reactivation. Their absence is thus due to the id and not to the role.
    QJsonObject registro = manual(invalidada(batida(0), u"TESTE"_s));
    registro.remove(u"id"_s);
    PontoRegistroLinhaContexto ctx;
    ctx.gestorRh = true;
    // QJsonValue reads a missing number as 0, so a lookup that did not check for the id first
    // would find this entry. No "Atraso +30min" may show up in the badges below.
    ctx.desvios.insert(0, desvio(DesvioTolerancia::tarde, 30));
    const PontoRegistroLinha linha = montarLinhaRegistro(registro, ctx);
    EXPECT_FALSE(linha.id);
    EXPECT_TRUE(linha.acoes.isEmpty());
    EXPECT_EQ(textos(linha.badgesCartao), (QStringList{u"INVALIDADA"_s, u"Teste"_s, u"PENDENTE RH"_s, u"Manual"_s}));
}

TEST(PontoRegistroLinha, TooltipsOfTheBadges) {
    // Each row below uses its own id: 1 to 3 have entries here, while 4 and 5 have none and rely
    // on the punch alone.
    PontoRegistroLinhaContexto ctx;
    ctx.classificacao.insert(1, tipo(TipoBatidaPonto::extra));
    ctx.classificacao.insert(2, tipo(TipoBatidaPonto::saida));
    ctx.metadados.insert(2, meta(PontoModoIdentificacao::facial, true, std::nullopt));
    ctx.classificacao.insert(3, tipo(TipoBatidaPonto::voltaIntervalo));
    ctx.metadados.insert(3, meta(PontoModoIdentificacao::manual));
    // Needs more than 0 minutes beyond the tolerance, or the row would have no deviation badge to
    // look up.
    ctx.desvios.insert(3, desvio(DesvioTolerancia::tarde, 12));

    const PontoRegistroLinha extra = montarLinhaRegistro(batida(1), ctx);
    EXPECT_EQ(badgeDo(extra.badgesCartao, PontoBadgeTipo::extra)->tooltip,
              u"Batida alem da sequencia esperada (entrada/intervalo/saida). Nao e hora extra."_s);

    // A duplicate whose base time is unknown.
    const PontoRegistroLinha duplicata = montarLinhaRegistro(batida(2), ctx);
    EXPECT_EQ(badgeDo(duplicata.badgesCartao, PontoBadgeTipo::duplicada)->tooltip,
              u"Registro repetido proximo da batida base (-)"_s);
    // The category that the dialog starts with follows the metadata: a punch marked as a duplicate
    // proposes duplicata, and the late manual one below proposes batidaIncorreta.
    EXPECT_EQ(duplicata.categoriaInicial, PontoCategoriaInvalidacao::duplicata);

    const PontoRegistroLinha volta = montarLinhaRegistro(manual(batida(3)), ctx);
    // The tooltip tells the return from the start of the interval, for which the badge says only
    // "Interv.".
    EXPECT_EQ(badgeDo(volta.badgesCartao, PontoBadgeTipo::voltaIntervalo)->tooltip, u"Volta intervalo"_s);
    // The author and the reason come from the punch's JSON, while the metadata only say that the
    // mode is manual.
    EXPECT_EQ(badgeDo(volta.badgesAntesAcoes, PontoBadgeTipo::manual)->tooltip,
              u"Registro incluido manualmente \u00B7 por joao \u00B7 Motivo: Esqueceu de bater"_s);
    // The expected text is made by the deviation itself, so this checks only that the row hands
    // over the punch's time as 08:17; the wording is not tested here.
    EXPECT_EQ(badgeDo(volta.badgesDepoisAcoes, PontoBadgeTipo::desvio)->tooltip,
              desvio(DesvioTolerancia::tarde, 12).tooltip(u"08:17"_s));
    EXPECT_EQ(volta.categoriaInicial, PontoCategoriaInvalidacao::batidaIncorreta);

    // Invalidation and confirmation speak only on the card.
    const PontoRegistroLinha semCategoria = montarLinhaRegistro(confirmada(invalidada(batida(4))), ctx);
    // Without a category the tooltip falls back to a general text, and so does the confirmation
    // without a name. The next row has both and shows them instead.
    EXPECT_EQ(badgeDo(semCategoria.badgesCartao, PontoBadgeTipo::invalidada)->tooltip, u"Batida invalidada"_s);
    EXPECT_EQ(badgeDo(semCategoria.badgesCartao, PontoBadgeTipo::confirmadaRh)->tooltip, u"Confirmado pelo RH"_s);
    EXPECT_TRUE(badgeDo(semCategoria.badgesAntesAcoes, PontoBadgeTipo::invalidada)->tooltip.isEmpty());
    EXPECT_TRUE(badgeDo(semCategoria.badgesAntesAcoes, PontoBadgeTipo::confirmadaRh)->tooltip.isEmpty());
    const PontoRegistroLinha comCategoria =
        montarLinhaRegistro(confirmada(invalidada(batida(5), u"DUPLICATA"_s), u"rh.bia"_s), ctx);
    EXPECT_EQ(badgeDo(comCategoria.badgesCartao, PontoBadgeTipo::invalidada)->tooltip, u"Duplicata"_s);
    EXPECT_EQ(badgeDo(comCategoria.badgesCartao, PontoBadgeTipo::confirmadaRh)->tooltip, u"Confirmado por rh.bia"_s);
}

TEST(PontoRegistroLinha, TextsOfNamedBareAndUnreadablePunches) {
    // An empty context is enough, since all these texts come from the punch's own JSON.
    const PontoRegistroLinhaContexto ctx;

    const PontoRegistroLinha nomeada = montarLinhaRegistro(batida(1), ctx);
    EXPECT_EQ(nomeada.titulo, u"Ana Souza"_s);
    // The 11 digits of the reference are shown with their punctuation, and the seconds are left
    // out of the time.
    EXPECT_EQ(nomeada.textoCompacto, u"Ana Souza \u00B7 123.456.789-01 \u00B7 07/03/2025 08:17"_s);
    EXPECT_EQ(nomeada.horaTexto, u"08:17"_s);
    EXPECT_EQ(nomeada.dataTexto, u"07/03/2025"_s);
    EXPECT_EQ(nomeada.textoBatida, u"07/03/2025 08:17"_s);

    // The reference stands for a missing name, and is not repeated.
    const PontoRegistroLinha soRef =
        montarLinhaRegistro(QJsonObject{{u"id"_s, 2}, {u"cpf_ponto"_s, u"12345678901"_s}}, ctx);
    EXPECT_EQ(soRef.titulo, u"123.456.789-01"_s);
    EXPECT_EQ(soRef.textoCompacto, u"123.456.789-01 \u00B7 -"_s);

    // With neither name, reference nor time, the title is a fixed word and the punch is named by
    // its id, "#7", so the user can still tell which one is meant.
    const PontoRegistroLinha vazia = montarLinhaRegistro(QJsonObject{{u"id"_s, 7}}, ctx);
    EXPECT_EQ(vazia.titulo, u"Registro"_s);
    EXPECT_EQ(vazia.dataHoraTexto, u"-"_s);
    EXPECT_EQ(vazia.textoCompacto, u"Registro \u00B7 -"_s);
    EXPECT_EQ(vazia.textoBatida, u"#7"_s);

    struct Bruto {
        QString dataHora;
        QString hora;
        QString data;
    };
    // Text that is no valid date is cut by position. The date is its first 10 characters, and the
    // time is what follows the separator, so the 19 characters split into "2025-13-45" and
    // "99:99:99". The 12 characters of the last case are too few for a time: the date is still
    // cut, but the time shows the whole text.
    const Bruto brutos[] = {
        {u"2025-13-45 99:99:99"_s, u"99:99:99"_s, u"2025-13-45"_s},  // 19 characters
        {u"ontem"_s, u"ontem"_s, u"ontem"_s},                        // under 10
        {u"07/03/2025 ?"_s, u"07/03/2025 ?"_s, u"07/03/2025"_s},     // 10 to 15
    };
    for (const Bruto &b : brutos) {
        SCOPED_TRACE(b.dataHora.toStdString());
        const PontoRegistroLinha linha = montarLinhaRegistro(batida(3, b.dataHora), ctx);
        EXPECT_EQ(linha.horaTexto, b.hora);
        EXPECT_EQ(linha.dataTexto, b.data);
        // Where the date and time stand together, the raw text is kept whole, so the user sees
        // what was received.
        EXPECT_EQ(linha.dataHoraTexto, b.dataHora);
        EXPECT_EQ(linha.textoBatida, b.dataHora);
    }
}

TEST(PontoRegistroLinha, NotesUnderTheRow) {
    const PontoRegistroLinhaContexto ctx;
    // The note joins who invalidated, the reason and the state of the confirmation, in that order.
    // The category is left out of it.
    QJsonObject pendente = invalidada(batida(1), u"OUTRO"_s);
    pendente.insert(u"usuario_invalidacao_login"_s, u"ana"_s);
    pendente.insert(u"motivo_invalidacao"_s, u"Batida de teste no relogio"_s);
    EXPECT_EQ(montarLinhaRegistro(pendente, ctx).notaInvalidacao,
              u"Invalidado por ana \u00B7 Batida de teste no relogio \u00B7 Aguardando confirmacao do RH"_s);
    // Only the last part changes with the confirmation; pendente itself stays unconfirmed, since
    // the helper works on a copy.
    EXPECT_EQ(montarLinhaRegistro(confirmada(pendente, u"rh.bia"_s), ctx).notaInvalidacao,
              u"Invalidado por ana \u00B7 Batida de teste no relogio \u00B7 Confirmado por rh.bia"_s);
    EXPECT_TRUE(montarLinhaRegistro(batida(2), ctx).notaInvalidacao.isEmpty());

    EXPECT_EQ(montarLinhaRegistro(manual(batida(3)), ctx).notaManual, u"Incluido por joao \u00B7 Esqueceu de bater"_s);
    // Manual by its origin alone, with neither author nor reason: there is nothing to tell, so the
    // note is empty and not a bare "Incluido por".
    QJsonObject semQuem = batida(4);
    semQuem.insert(u"origem"_s, u"MANUAL"_s);
    EXPECT_TRUE(montarLinhaRegistro(semQuem, ctx).notaManual.isEmpty());
}
