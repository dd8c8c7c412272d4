// How a remote document record reads on the page: status labels, colours and
// actions (lower case for the look, exact text for the actions), the filter,
// the row's subtitle and its date, the id and the access code.
#include "pinned_time_zone.h"

#include "presentation/features/velmora/state/velmora_remoto_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

using S = VelmoraRemotoStatus;
using Cor = VelmoraRemotoCor;

// Keeps the order of the records, so a comparison checks the order of a filtered list too. Ids
// sent as numbers come back as their digits: 1 reads "1".
QStringList idsOf(const QList<QJsonObject> &documents) {
    QStringList ids;
    for (const QJsonObject &document : documents) {
        ids.append(S::textoDe(document.value(u"id"_s)));
    }
    return ids;
}

}  // namespace

TEST(VelmoraRemotoStatusTest, EachStatusHasItsLabelColourAndActions) {
    const QJsonValue comPdf(true);
    struct Case {
        QString status;
        QString rotulo;
        Cor cor;
        bool cancelavel;
        bool oferecePdf;  // with "temPdf" true
    };
    const Case cases[] = {
        {u"aguardando"_s, u"Aguardando"_s, Cor::primaria, true, false},
        {u"em_uso"_s, u"Em uso"_s, Cor::primaria, true, false},
        {u"assinado"_s, u"Assinado"_s, Cor::verde, false, true},
        {u"expirado"_s, u"Expirado"_s, Cor::erro, false, false},
        {u"cancelado"_s, u"Cancelado"_s, Cor::erro, false, false},
        // Capitals look like the lower-case status but offer none of its actions.
        {u"ASSINADO"_s, u"Assinado"_s, Cor::verde, false, false},
        {u"Aguardando"_s, u"Aguardando"_s, Cor::primaria, false, false},
        {u"EM_USO"_s, u"Em uso"_s, Cor::primaria, false, false},
        {u"Cancelado"_s, u"Cancelado"_s, Cor::erro, false, false},
        // Any other text is its own label, in the muted colour.
        {u"revisao"_s, u"revisao"_s, Cor::apagada, false, false},
        {u" assinado"_s, u" assinado"_s, Cor::apagada, false, false},
        {u"todos"_s, u"todos"_s, Cor::apagada, false, false},
        {QString(), u"—"_s, Cor::apagada, false, false},
    };
    // Label and colour ignore case while the two actions need the exact text. "ASSINADO" therefore
    // looks signed but offers no PDF, and " assinado", with its leading blank, is not recognised
    // at all and shows as itself.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(S::rotulo(c.status), c.rotulo);
        EXPECT_EQ(S::cor(c.status), c.cor);
        EXPECT_EQ(S::cancelavel(c.status), c.cancelavel);
        EXPECT_EQ(S::oferecePdf(c.status, comPdf), c.oferecePdf);
    }
    // The PDF actions need "temPdf" exactly true.
    for (const QJsonValue &temPdf : {QJsonValue(false), QJsonValue(u"true"_s), QJsonValue(1), QJsonValue(),
                                     QJsonValue(QJsonValue::Undefined)}) {
        EXPECT_FALSE(S::oferecePdf(u"assinado"_s, temPdf)) << S::textoDe(temPdf).toStdString();
    }
}

TEST(VelmoraRemotoStatusTest, TheFilterComparesTheStatusInLowerCase) {
    const QList<QJsonObject> documents = {
        {{u"id"_s, 1}, {u"status"_s, u"aguardando"_s}}, {{u"id"_s, 2}, {u"status"_s, u"ASSINADO"_s}},
        {{u"id"_s, 3}, {u"status"_s, u"assinado"_s}},   {{u"id"_s, 4}, {u"status"_s, u"revisao"_s}},
        {{u"id"_s, 5}},                                 {{u"id"_s, 6}, {u"status"_s, u"Em_Uso"_s}},
    };
    EXPECT_EQ(idsOf(S::filtrar(documents, u"todos"_s)), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    // Record 2 is stored as "ASSINADO" and passes. The filter is looser than the actions, which
    // refuse that same spelling.
    EXPECT_EQ(idsOf(S::filtrar(documents, u"assinado"_s)), (QStringList{u"2"_s, u"3"_s}));
    EXPECT_EQ(idsOf(S::filtrar(documents, u"em_uso"_s)), (QStringList{u"6"_s}));
    EXPECT_TRUE(S::filtrar(documents, u"expirado"_s).isEmpty());

    // The keys and labels are collected side by side and compared in order, so this fixes the
    // order of the filters as well as their names.
    QStringList chaves;
    QStringList rotulos;
    for (const VelmoraRemotoFiltro &filtro : S::filtros()) {
        chaves.append(filtro.chave);
        rotulos.append(filtro.rotulo);
    }
    EXPECT_EQ(chaves, (QStringList{u"todos"_s, u"aguardando"_s, u"em_uso"_s, u"assinado"_s, u"expirado"_s,
                                   u"cancelado"_s}));
    EXPECT_EQ(rotulos,
              (QStringList{u"Todos"_s, u"Aguardando"_s, u"Em uso"_s, u"Assinado"_s, u"Expirado"_s, u"Cancelado"_s}));
}

TEST(VelmoraRemotoStatusTest, OnlyAPositiveWholeNumberIsAnId) {
    struct Case {
        QJsonValue id;
        std::optional<qint64> expected;
    };
    // 9007199254740991 is 2^53 - 1, up to which a double holds each whole number exactly. Text is
    // trimmed and then has to be a number as a whole, so " 103 " passes and "12abc" does not; true
    // is not read as 1.
    const Case cases[] = {
        {QJsonValue(101), 101},
        {QJsonValue(101.0), 101},
        {QJsonValue(u"102"_s), 102},
        {QJsonValue(u" 103 "_s), 103},
        {QJsonValue(9007199254740991.0), 9007199254740991LL},
        {QJsonValue(QJsonValue::Undefined), std::nullopt},
        {QJsonValue(), std::nullopt},
        {QJsonValue(0), std::nullopt},
        {QJsonValue(u"0"_s), std::nullopt},
        {QJsonValue(-4), std::nullopt},
        {QJsonValue(12.5), std::nullopt},
        {QJsonValue(u"12.5"_s), std::nullopt},
        {QJsonValue(u"abc"_s), std::nullopt},
        {QJsonValue(u"12abc"_s), std::nullopt},
        {QJsonValue(u""_s), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(QJsonObject{{u"id"_s, 5}}), std::nullopt},
    };
    for (const Case &c : cases) {
        QJsonObject document{{u"status"_s, u"aguardando"_s}};
        // An undefined value cannot be stored in a JSON object, so that case is the record without
        // the key.
        if (!c.id.isUndefined()) {
            document.insert(u"id"_s, c.id);
        }
        EXPECT_EQ(S::id(document), c.expected) << QJsonDocument(document).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST(VelmoraRemotoStatusTest, TheCodeIsTheNewKeyElseTheOldOneAndTheTitleFallsBackToDocumento) {
    EXPECT_EQ(S::codigo({{u"codigoAcesso"_s, u"K7Q2MX"_s}, {u"codigo_acesso"_s, u"OUTRO"_s}}), u"K7Q2MX"_s);
    EXPECT_EQ(S::codigo({{u"codigo_acesso"_s, u"P4ZT8W"_s}}), u"P4ZT8W"_s);
    // The new key is present but null and still gives way to the old one: what decides is whether
    // it has a value, not whether it exists.
    EXPECT_EQ(S::codigo({{u"codigoAcesso"_s, QJsonValue()}, {u"codigo_acesso"_s, u"P4ZT8W"_s}}), u"P4ZT8W"_s);
    // A code sent as a number reads as its digits; none at all is empty.
    EXPECT_EQ(S::codigo({{u"codigoAcesso"_s, 482913}}), u"482913"_s);
    EXPECT_EQ(S::codigo({}), QString());

    EXPECT_EQ(S::titulo({{u"titulo"_s, u"Recibo 12"_s}}), u"Recibo 12"_s);
    // A missing key, a null and a title of blanks all fall back to the same word, so a row has
    // something to show.
    for (const QJsonObject &semTitulo :
         {QJsonObject{}, QJsonObject{{u"titulo"_s, QJsonValue()}}, QJsonObject{{u"titulo"_s, u"  "_s}}}) {
        EXPECT_EQ(S::titulo(semTitulo), u"Documento"_s);
    }
    EXPECT_EQ(S::status({}), QString());
}

TEST(VelmoraRemotoStatusTest, TheDateIsFormattedAsWrittenAndLeftOutWhenItDoesNotParse) {
    struct Case {
        QJsonValue criadoEm;
        QString expected;
    };
    // Seconds are cut off, not rounded: 09:15:42 stays 09:15. With an offset of -03:00, 22:50 is
    // 01:50 UTC on the next day, so the date moves too. A number is refused even where it could be
    // read as a count of seconds.
    const Case cases[] = {
        {QJsonValue(u"2025-03-10T09:15:00"_s), u"10/03/2025 09:15"_s},
        {QJsonValue(u"2025-03-10T09:15:42.123"_s), u"10/03/2025 09:15"_s},
        // UTC and offsets: the UTC clock time, never this computer's zone.
        {QJsonValue(u"2025-03-10T23:50:00Z"_s), u"10/03/2025 23:50"_s},
        {QJsonValue(u"2025-03-10T22:50:00-03:00"_s), u"11/03/2025 01:50"_s},
        {QJsonValue(u"2025-03-10"_s), u"10/03/2025 00:00"_s},
        {QJsonValue(u"ontem"_s), QString()},
        {QJsonValue(u"10/03/2025 09:15"_s), QString()},
        {QJsonValue(u"2025-13-40T09:15:00"_s), QString()},
        {QJsonValue(u""_s), QString()},
        {QJsonValue(), QString()},
        {QJsonValue(1741598100), QString()},
    };
    // Whatever this computer's zone, a clock time that falls in its spring
    // gap included.
    for (const char *zone : {"America/Sao_Paulo", "Asia/Tokyo", "America/New_York"}) {
        SCOPED_TRACE(zone);
        // Scoped to one pass of the loop, so each zone is in force for its own round of the cases.
        // The same expected texts must hold in each of them.
        const qv::test::PinnedTimeZone pinned(zone);
        for (const Case &c : cases) {
            EXPECT_EQ(S::dataCriacao(c.criadoEm), c.expected) << S::textoDe(c.criadoEm).toStdString();
        }
        // In New York the clocks went from 02:00 to 03:00 on that day, so 02:30 does not exist
        // there. Reading the text as local time would move it by an hour; formatting it as written
        // keeps it.
        EXPECT_EQ(S::dataCriacao(QJsonValue(u"2025-03-09T02:30:00"_s)), u"09/03/2025 02:30"_s);
    }
}

TEST(VelmoraRemotoStatusTest, TheSubtitleJoinsCodeLabelAndDateLeavingOutTheEmptyParts) {
    struct Case {
        QJsonObject document;
        QString expected;
    };
    // A part left out takes its separator with it. The second record has a date that does not
    // parse and ends after the label; the last has an empty code, no status and no date, and
    // leaves the dash alone.
    const Case cases[] = {
        {{{u"codigoAcesso"_s, u"K7Q2MX"_s}, {u"status"_s, u"aguardando"_s}, {u"criadoEm"_s, u"2025-03-10T09:15:00"_s}},
         u"K7Q2MX · Aguardando · 10/03/2025 09:15"_s},
        {{{u"codigo_acesso"_s, u"P4ZT8W"_s}, {u"status"_s, u"em_uso"_s}, {u"criadoEm"_s, u"ontem"_s}},
         u"P4ZT8W · Em uso"_s},
        {{{u"status"_s, u"revisao"_s}, {u"criadoEm"_s, u"2025-03-04T15:45:00"_s}}, u"revisao · 04/03/2025 15:45"_s},
        {{{u"codigoAcesso"_s, u""_s}}, u"—"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(S::subtitulo(c.document), c.expected);
    }
}
