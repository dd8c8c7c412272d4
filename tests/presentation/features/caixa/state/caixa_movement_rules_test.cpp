/*
 * Covers the rules that turn cash movements and sessions into the rows and cards of the cash
 * screen, and those that decide what a user may do with them. Movements pass through fromJson,
 * then either into the timeline, merged with session rows and sorted by date, or into the compact
 * list in loaded order. Both paths share the type labels, the tones and the test of which types
 * are listed. Further tests cover the right to reverse a movement or edit its note, the entry of
 * manual movements, and the choice of a period.
 */
#include "presentation/features/caixa/state/caixa_movement_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

CashMovement row(const QJsonObject &json) { return CashMovement::fromJson(json); }

// Uses tipo_movimentacao and data_hora, while other tests pass type and dateTime; fromJson accepts
// both spellings. The id is a JSON number, which matters for the note rules.
CashMovement movement(const QString &type, const QString &at = u"2025-03-10T12:00:00"_s, qint64 id = 7) {
    return row(QJsonObject{{"id", id}, {"tipo_movimentacao", type}, {"data_hora", at}, {"valor", 10}});
}

// An empty closedAt stands for a session that is still open. The opening and closing balances
// differ, 100 and 250, so a row that takes the wrong one is noticed.
CashSessionRecord session(int id, const QString &openedAt, const QString &closedAt) {
    CashSessionRecord s;
    s.id = id;
    s.openedAt = openedAt;
    s.closedAt = closedAt;
    s.operatorName = u"Ana"_s;
    s.initialBalance = 100;
    s.finalBalance = 250;
    return s;
}

}  // namespace

TEST(CaixaMovementRulesTest, TypeLabelsToneAndWhichTypesTheListsShow) {
    // A type is listed when it is an entry or an exit, or the reversal of one. Tone and listing
    // are separate questions: estorno_pix has the estorno tone but is not listed, because it does
    // not say which direction it reverses.
    struct Case {
        QString type;
        QString label;
        QString tone;
        bool listed;
    };
    const Case cases[] = {
        {u""_s, u"-"_s, u"outro"_s, false},
        {u"  SAIDA_PIX "_s, u"Saida Pix"_s, u"saida"_s, true},
        {u"saida_abatimento"_s, u"Abatimento de dívidas"_s, u"saida"_s, true},
        {u"estorno_saida_dinheiro"_s, u"Estorno Dinheiro"_s, u"estorno"_s, true},
        {u"estorno_entrada_credito_cliente"_s, u"Estorno Credito Cliente"_s, u"estorno"_s, true},
        {u"entrada_cheque"_s, u"Entrada Cheque"_s, u"entrada"_s, true},
        {u"saída_pix"_s, u"Saída Pix"_s, u"saida"_s, true},
        {u"ajuste_caixa"_s, u"Ajuste Caixa"_s, u"outro"_s, false},
        {u"estorno_pix"_s, u"Estorno Pix"_s, u"estorno"_s, false},
        {u"__"_s, u"-"_s, u"outro"_s, false},
    };
    for (const Case &c : cases) {
        // The label trims the type, replaces underscores and keeps accents as given. Reversals
        // drop the direction, so estorno_saida_dinheiro becomes "Estorno Dinheiro", and a type
        // with no letters gives a dash.
        EXPECT_EQ(caixaFormatMovementType(c.type), c.label) << c.type.toStdString();
        const CashMovement m = movement(c.type);
        // The tone is worked out from the label, not from the raw type. "Abatimento de dívidas"
        // has no direction in its wording and must still come out as an exit.
        EXPECT_EQ(caixaCardTone(caixaMovementIsEstornoLancamento(m), CaixaTimelineKind::movimento, c.label), c.tone)
            << c.type.toStdString();
        EXPECT_EQ(caixaIsEntryOrExitType(c.type), c.listed) << c.type.toStdString();
        // Both list builders must agree with caixaIsEntryOrExitType, otherwise a movement would
        // show in one list and be missing from the other.
        const bool inTimeline = !caixaBuildTimelineRows({m}, {}, {}).isEmpty();
        const bool inCompact = !caixaCompactCards(caixaLoadMovements({m}), true, {}).isEmpty();
        EXPECT_EQ(inTimeline, c.listed) << c.type.toStdString();
        EXPECT_EQ(inCompact, c.listed) << c.type.toStdString();
    }
}

TEST(CaixaMovementRulesTest, TheTimelineMixesMovementsWithBothRowsOfEverySessionNewestFirst) {
    // The session opened the day before the period and closed within it.
    const QList<CashSessionRecord> sessions{session(3, u"2025-03-09T18:00:00"_s, u"2025-03-10T17:00:00"_s),
                                            session(4, u"2025-03-10T18:00:00"_s, u""_s)};
    QList<CashMovement> movements{movement(u"entrada_dinheiro"_s, u"2025-03-10T09:00:00"_s),
                                  movement(u"saida_pix"_s, u"not a date"_s),
                                  movement(u"saida_pix"_s, u"2025-03-10T19:00:00"_s)};
    // Three movements and two sessions give five rows: the movement whose date does not parse is
    // dropped, since it has no place in the order, and the open session has no closing row.
    // Session 3 keeps its opening row from the day before, which sorts last.
    const QList<CaixaTimelineRow> rows = caixaBuildTimelineRows(movements, sessions, {});
    QStringList titles;
    for (const CaixaTimelineRow &r : rows) {
        titles << r.title;
    }
    EXPECT_EQ(titles, (QStringList{u"Saida Pix"_s, u"Abertura de caixa"_s, u"Fechamento de caixa"_s,
                                   u"Entrada Dinheiro"_s, u"Abertura de caixa"_s}));
    EXPECT_EQ(rows.at(1).subtitle, u"Sessão #4 | Operador: Ana"_s);
    // A closing row carries the final balance, an opening row the initial one.
    EXPECT_EQ(rows.at(2).value, 250);
    EXPECT_EQ(rows.at(4).value, 100);
    EXPECT_EQ(rows.at(4).dateTime.date(), QDate(2025, 3, 9));

    // The compact list keeps the order loaded and the row without a date.
    const QList<CaixaMovementCard> compact = caixaCompactCards(caixaLoadMovements(movements), true, {});
    ASSERT_EQ(compact.size(), 3);
    EXPECT_TRUE(compact.at(1).metaLine.startsWith(u"- · Operador: -"_s)) << compact.at(1).metaLine.toStdString();
    EXPECT_TRUE(compact.at(0).metaLine.startsWith(u"10/03/2025 09:00 · Operador: -"_s));

    const QList<CaixaMovementCard> timeline = caixaTimelineCards(rows, true);
    EXPECT_EQ(timeline.at(1).tone, u"abertura"_s);
    EXPECT_EQ(timeline.at(2).tone, u"fechamento"_s);
    // A session row is not a movement, so it offers neither a reversal nor a note, even though the
    // cards are built with the flag for an open session set.
    EXPECT_FALSE(timeline.at(1).canReverse || timeline.at(1).canEditNote);
    // The card splits the subtitle at its " | " and joins the pieces with a middle dot after the
    // date.
    EXPECT_EQ(timeline.at(1).metaLine, u"10/03/2025 18:00 · Sessão #4 · Operador: Ana"_s);
}

TEST(CaixaMovementRulesTest, ReversalAndNoteRightsBadgesAndReasons) {
    // The service grants the reversal in all of these rows, so each refusal below comes from a
    // rule on this side or from the one field changed afterwards.
    auto granted = [](const QString &type, const QString &status = u"ATIVO"_s) {
        return row(QJsonObject{{"id", 7},
                               {"type", type},
                               {"status", status},
                               {"podeEstornar", true},
                               {"dateTime", "2025-03-10T12:00:00"}});
    };
    const CashMovement reversedCash = granted(u"entrada_dinheiro"_s, u"estornado"_s);
    const CashMovement reversalEntry = granted(u"estorno_entrada_dinheiro"_s);
    const CashMovement cash = granted(u"saida_dinheiro"_s);
    const CashMovement pix = granted(u"saida_pix"_s);
    CashMovement notGranted = pix;
    notGranted.podeEstornar = false;
    CashMovement noId = pix;
    noId.id = u"abc"_s;

    // Four conditions must hold together: not already reversed, not itself a reversal, granted by
    // the service, and a usable numeric id. Cash also needs an open session, the second argument,
    // because the money has to come from or go back to the drawer; PIX does not.
    EXPECT_FALSE(caixaCanEstornarMovement(reversedCash, true));
    EXPECT_FALSE(caixaCanEstornarMovement(reversalEntry, true));
    EXPECT_FALSE(caixaCanEstornarMovement(cash, false));
    EXPECT_TRUE(caixaCanEstornarMovement(cash, true));
    EXPECT_TRUE(caixaCanEstornarMovement(pix, false));
    EXPECT_FALSE(caixaCanEstornarMovement(notGranted, true));
    EXPECT_FALSE(caixaCanEstornarMovement(noId, true));

    // Built with the session flag false, so the cash and PIX cards, which are both granted, differ
    // in canReverse.
    const QList<CaixaMovementCard> cards =
        caixaCompactCards(caixaLoadMovements({reversedCash, reversalEntry, cash, pix}), false, {});
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.at(0).badge, u"ESTORNADO"_s);
    EXPECT_FALSE(cards.at(0).canReverse);
    EXPECT_EQ(cards.at(1).badge, u"ESTORNO"_s);
    EXPECT_EQ(cards.at(1).tone, u"estorno"_s);
    // A reversal entry without a reason is told what it reverses.
    EXPECT_TRUE(cards.at(1).metaLine.endsWith(u"Motivo: Estorno de Estorno Dinheiro"_s));
    EXPECT_FALSE(cards.at(2).canReverse) << "cash needs an open session";
    EXPECT_TRUE(cards.at(3).canReverse) << "PIX does not";

    // Notes: a manual entry or exit, or what the service allows.
    CashMovement ofOrder = movement(u"entrada_pix"_s);
    // An order number makes the movement part of an order, so its note is locked until
    // podeEditarObservacao opens it. The reversal in the last check stays locked although it has
    // no order.
    ofOrder.orderNumber = u"55"_s;
    EXPECT_TRUE(caixaCanEditMovementObservacao(movement(u"entrada_pix"_s)));
    EXPECT_FALSE(caixaCanEditMovementObservacao(ofOrder));
    ofOrder.podeEditarObservacao = true;
    EXPECT_TRUE(caixaCanEditMovementObservacao(ofOrder));
    EXPECT_FALSE(caixaCanEditMovementObservacao(movement(u"estorno_entrada_pix"_s)));
    // The note editor sends only a numeric `id`.
    EXPECT_EQ(caixaMovementNoteId(row(QJsonObject{{"id", "12"}})), 0);
    EXPECT_EQ(caixaMovementId(row(QJsonObject{{"id", "12"}})), 12);
    EXPECT_EQ(caixaMovementNoteId(row(QJsonObject{{"id", 12.9}})), 12);
}

TEST(CaixaMovementRulesTest, MetaTextsOperatorNamesAndTheirSplitting) {
    // The movement stores its operator as text, which may be a user id. When the trimmed text
    // equals the current user's id the display name replaces it; another id or a login name stays
    // as it is, and an empty one becomes a dash.
    const CaixaOperatorContext user{.userId = 42, .displayName = u"Maria Souza"_s};
    EXPECT_EQ(caixaResolveMovementOperatorName(u" 42 "_s, user), u"Maria Souza"_s);
    EXPECT_EQ(caixaResolveMovementOperatorName(u"42"_s, {.userId = 7, .displayName = u"Jo"_s}), u"42"_s);
    EXPECT_EQ(caixaResolveMovementOperatorName(u""_s, user), u"-"_s);
    EXPECT_EQ(caixaResolveMovementOperatorName(u"caixa1"_s, user), u"caixa1"_s);

    CashMovement m = row(QJsonObject{{"tipo_movimentacao", "entrada_pix"},
                                     {"usuario", "42"},
                                     {"pedido", "88"},
                                     {"tipo_pedido", "venda"},
                                     {"cliente", "Joana"},
                                     {"observacao", "troco | conferir • ok"},
                                     {"data_hora", "2025-03-10T08:05:00"}});
    // Parts of the details are joined with " • ", and the subtitles put " | " between the operator
    // and the details. The note contains both separators, so the checks show which of them a later
    // split reacts to.
    EXPECT_EQ(caixaMovementDetailsLine(m), u"Venda #88 • Joana • Obs: troco | conferir • ok"_s);
    EXPECT_EQ(caixaTimelineMovementSubtitle(m, user),
              u"Operador: Maria Souza | Venda #88 • Joana • Obs: troco | conferir • ok"_s);
    // " | " inside the note cuts it, " • " does not.
    EXPECT_EQ(caixaSplitMovementMeta(caixaCompactMovementSubtitle(m, caixaMovementDateTime(m), user)),
              (QStringList{u"10/03/2025 08:05"_s, u"Operador: Maria Souza"_s, u"Venda #88 • Joana • Obs: troco"_s,
                           u"conferir • ok"_s}));
    // The order kind picks the word in front of the number, whatever its case, and an empty kind
    // falls back to the neutral "Pedido".
    m.orderKind = u"COMPRA"_s;
    EXPECT_TRUE(caixaMovementDetailsLine(m).startsWith(u"Compra #88"_s));
    m.orderKind.clear();
    EXPECT_TRUE(caixaMovementDetailsLine(m).startsWith(u"Pedido #88"_s));
}

TEST(CaixaMovementRulesTest, TheServiceRefusalsOfAReversal) {
    // The codes are matched exactly. An unknown code and a missing reply both end in the same
    // general sentence, so the user is given a text in either case.
    const std::pair<const char *, QString> cases[] = {
        {"ja_estornado", u"Esta movimentação já foi estornada."_s},
        {"lancamento_de_estorno", u"Não é possível estornar um lançamento de estorno."_s},
        {"caixa_fechado", u"Dinheiro exige caixa físico aberto para estornar."_s},
        {"motivo_obrigatorio", u"Informe o motivo do estorno."_s},
        {"movimentacao_fora_da_sessao_aberta", u"Não foi possível estornar esta movimentação agora."_s},
        {"movimentacao_nao_estornavel", u"Este tipo de movimentação não pode ser estornado."_s},
        {"outro", u"Não foi possível estornar a movimentação."_s},
    };
    for (const auto &[code, text] : cases) {
        EXPECT_EQ(caixaEstornoErrorMessage(QJsonObject{{"status", "erro"}, {"error", code}}), text) << code;
    }
    EXPECT_EQ(caixaEstornoErrorMessage(std::nullopt), u"Não foi possível estornar a movimentação."_s);
}

TEST(CaixaMovementRulesTest, ManualMovementMethodsByModeAndSession) {
    // The cash option comes first and the other three keep their order, so the lists differ just
    // by Dinheiro at the front.
    const QStringList electronic{u"PIX"_s, u"Cartão"_s, u"Transferência bancária"_s};
    const QStringList all{u"Dinheiro"_s, u"PIX"_s, u"Cartão"_s, u"Transferência bancária"_s};
    struct Case {
        QString mode;
        bool active;
        bool open;
        bool allowed;
        QStringList methods;
    };
    // Dinheiro needs an open session. A hybrid register therefore loses that option when closed, a
    // physical one can register nothing at all, and an electronic one is not affected by the
    // session. An inactive register refuses in every mode tried.
    const Case cases[] = {
        {u"eletronico"_s, true, true, true, electronic},  {u"eletronico"_s, true, false, true, electronic},
        {u"hibrido"_s, true, true, true, all},            {u"hibrido"_s, true, false, true, electronic},
        {u"fisico"_s, true, true, true, all},             {u"fisico"_s, true, false, false, {}},
        {u"hibrido"_s, false, true, false, {}},           {u"eletronico"_s, false, false, false, {}},
    };
    for (const Case &c : cases) {
        const CaixaScreenMode mode{.active = c.active, .mode = c.mode, .sessionOpen = c.open, .busy = false};
        const std::string name = c.mode.toStdString() + (c.active ? "" : " off") + (c.open ? " open" : " closed");
        EXPECT_EQ(caixaCanRegisterManualMovement(mode), c.allowed) << name;
        // The method list is compared just for modes that may register; the empty lists in the
        // refused rows are placeholders and are not checked.
        if (c.allowed) {
            QStringList labels;
            for (const CaixaManualMethod &m : caixaManualMovementMethods(mode)) {
                labels << m.label;
            }
            EXPECT_EQ(labels, c.methods) << name;
        }
    }
    // Everything else here would allow a movement, so busy alone causes the refusal, which keeps a
    // second one from starting while the first is under way.
    EXPECT_FALSE(caixaCanRegisterManualMovement({.active = true, .mode = u"hibrido"_s, .sessionOpen = true, .busy = true}));
    // The text shown uses the method's label, while the type sent joins the direction and the
    // method's key.
    EXPECT_EQ(caixaManualMovementKindText(false, {u"pix"_s, u"PIX"_s}), u"Saída (PIX)"_s);
    EXPECT_EQ(caixaManualMovementType(true, {u"transferencia"_s, u"Transferência bancária"_s}), u"entrada_transferencia"_s);
}

TEST(CaixaMovementRulesTest, TheManualAmountIsReadThePtBrWayAndMustBePositive) {
    // More than two decimals are refused instead of rounded, so 10,005 does not turn into 10,01 or
    // 10,00. Exponents are refused as well. The maximum of 10.000.000,00 is itself allowed, and
    // one centavo more is not.
    const std::pair<QString, std::optional<double>> cases[] = {
        {u"150,75"_s, 150.75}, {u"1.234,50"_s, 1234.5}, {u" 20 "_s, 20.0}, {u"0"_s, std::nullopt},
        {u"abc"_s, std::nullopt}, {u"-5"_s, std::nullopt}, {u""_s, std::nullopt}, {u"0,001"_s, std::nullopt},
        {u"0,005"_s, std::nullopt}, {u"10,005"_s, std::nullopt}, {u"1e9"_s, std::nullopt}, {u"1e300"_s, std::nullopt},
        {u"10.000.000,00"_s, 10000000.0}, {u"10.000.000,01"_s, std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(caixaManualMovementAmount(text), expected) << text.toStdString();
    }
    // Above the maximum the cashier is told so, not that the text does not read.
    using Texts = CaixaMovementTexts;
    // caixaManualMovementAmount answers nullopt for both kinds of failure; this function tells
    // them apart. 1e9 is above the maximum too, but its notation fails first, so it is reported as
    // invalid.
    const std::pair<QString, std::optional<QString>> problems[] = {
        {u"150,75"_s, std::nullopt},
        {u"1e9"_s, Texts::kManualInvalidAmount},
        {u"0"_s, Texts::kManualInvalidAmount},
        {u"10.000.000,01"_s, Texts::kManualAmountTooLarge},
        {u"999999999999"_s, Texts::kManualAmountTooLarge},
    };
    for (const auto &[text, expected] : problems) {
        EXPECT_EQ(caixaManualMovementAmountProblem(text), expected) << text.toStdString();
    }
}

TEST(CaixaMovementRulesTest, QuickAndPickedPeriods) {
    const QDate today(2025, 3, 10);
    // The number of days includes today, so 7 days go back 6, from the 4th to the 10th. For 30
    // days, 20 days of February and 10 of March give the 9th of February.
    EXPECT_EQ(caixaPeriodLabel(caixaQuickPeriod(today, 1)), u"10/03/2025 até 10/03/2025"_s);
    EXPECT_EQ(caixaPeriodLabel(caixaQuickPeriod(today, 7)), u"04/03/2025 até 10/03/2025"_s);
    EXPECT_EQ(caixaPeriodLabel(caixaQuickPeriod(today, 30)), u"09/02/2025 até 10/03/2025"_s);

    const CaixaPeriod week{QDate(2025, 3, 4), QDate(2025, 3, 10)};
    // The flag says whether the start or the end was picked. A start after the end, or an end
    // before the start, pulls the other date along to a single day, so the period is never
    // reversed. A date within the week moves just the side that was picked.
    EXPECT_EQ(caixaPickedPeriod(week, true, QDate(2025, 3, 20)), (CaixaPeriod{QDate(2025, 3, 20), QDate(2025, 3, 20)}));
    EXPECT_EQ(caixaPickedPeriod(week, false, QDate(2025, 3, 1)), (CaixaPeriod{QDate(2025, 3, 1), QDate(2025, 3, 1)}));
    EXPECT_EQ(caixaPickedPeriod(week, true, QDate(2025, 3, 6)), (CaixaPeriod{QDate(2025, 3, 6), QDate(2025, 3, 10)}));
    EXPECT_EQ(caixaPickedPeriod(week, false, QDate(2025, 3, 8)), (CaixaPeriod{QDate(2025, 3, 4), QDate(2025, 3, 8)}));
}
