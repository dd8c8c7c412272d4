/*
 * Checks how raw punch records in JSON are read and which of them are flagged as duplicates.
 * Status, confirmation, optional texts and identification mode come straight from the keys of one
 * record, while duplicates need the whole list: PontoRegistroMetadadosService builds a map by id,
 * and PontoDuplicataDetector turns it into suggestions together with the same list and a set of
 * ignored ids. The day warning also works on the list, counting the valid punches that would
 * remain once one is invalidated.
 */
#include "pinned_time_zone.h"

#include "domain/entities/ponto_categoria_invalidacao.h"
#include "domain/entities/ponto_modo_identificacao.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_duplicata_detector.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "services/ponto/ponto_registro_status_helper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

using Helper = PontoRegistroStatusHelper;

QJsonObject batida(QJsonValue id, const char *dataHora, const char *cpf = "12345678909", QJsonObject extras = {}) {
    // The fixed keys go in last, so they replace an entry of the same name in extras. The id is a
    // QJsonValue so that a record can carry a number or a text, and the default CPF puts punches
    // under one employee unless a case says otherwise.
    extras.insert(u"id"_s, id);
    extras.insert(u"data_hora"_s, QString::fromLatin1(dataHora));
    extras.insert(u"cpf_ponto"_s, QString::fromLatin1(cpf));
    return extras;
}

// Turns the absence of a mode into a visible text, so one string comparison covers both outcomes
// and a failure prints something readable.
QString modo(const std::optional<PontoModoIdentificacao> &m) {
    return m ? pontoModoIdentificacaoCodigo(*m) : u"<none>"_s;
}

}  // namespace

TEST(PontoRegistroStatus, StatusAndHrConfirmation) {
    // pendente follows from the other two: it is true for an invalidated punch whose confirmation
    // is missing or false.
    struct Caso {
        QJsonObject registro;
        bool ativo;
        bool confirmada;
        bool pendente;
    };
    // Only "INVALIDADO", trimmed and in any case, takes a punch out of use; a missing, null or
    // unknown status such as "CANCELADO" leaves it active. Confirmation accepts the boolean true
    // or the text "true" in any case, but neither "1" nor the number 1.
    const Caso casos[] = {
        {{}, true, false, false},
        {{{"status", "invalidado"}}, false, false, true},
        {{{"status", " INVALIDADO "}, {"justificativa_confirmada", true}}, false, true, false},
        {{{"status", "INVALIDADO"}, {"justificativa_confirmada", "TRUE"}}, false, true, false},
        {{{"status", "INVALIDADO"}, {"justificativa_confirmada", "1"}}, false, false, true},
        {{{"status", "INVALIDADO"}, {"justificativa_confirmada", 1}}, false, false, true},
        {{{"status", "INVALIDADO"}, {"justificativaConfirmada", true}}, false, true, false},
        // The snake_case key, once present, hides the alias.
        {{{"status", "INVALIDADO"}, {"justificativa_confirmada", false}, {"justificativaConfirmada", true}},
         false,
         false,
         true},
        {{{"status", "CANCELADO"}}, true, false, false},
        {{{"status", QJsonValue::Null}}, true, false, false},
        // An active punch is never pending, confirmed or not.
        {{{"status", "ativo"}, {"justificativa_confirmada", false}}, true, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QJsonDocument(c.registro).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(Helper::isAtivo(c.registro), c.ativo);
        // The two questions must be exact opposites, and the enum read from the same record must
        // agree with them.
        EXPECT_EQ(Helper::isInvalidado(c.registro), !c.ativo);
        EXPECT_EQ(pontoRegistroStatusFromRegistro(c.registro),
                  c.ativo ? PontoRegistroStatus::ativo : PontoRegistroStatus::invalidado);
        EXPECT_EQ(Helper::justificativaConfirmada(c.registro), c.confirmada);
        EXPECT_EQ(Helper::pendenteConfirmacaoRh(c.registro), c.pendente);
    }
    EXPECT_EQ(pontoRegistroStatusCodigo(PontoRegistroStatus::invalidado), u"INVALIDADO"_s);
}

TEST(PontoRegistroStatus, OptionalTextsAndInvalidationCategory) {
    // Covers how an optional text is read: blanks around it are cut, a blank text counts as
    // absent, and a number is turned into text. A null under the snake_case key lets the camelCase
    // alias through, so usuarioInclusaoLogin yields "joao".
    const QJsonObject r{{"motivo_invalidacao", "  bateu duas vezes "},
                        {"usuarioInvalidacaoLogin", "rh.maria"},
                        {"usuario_confirmacao_login", "   "},
                        {"categoria_invalidacao", " erro_importacao "},
                        {"motivo_manual", 42},
                        {"usuario_inclusao_login", QJsonValue::Null},
                        {"usuarioInclusaoLogin", "joao"}};
    EXPECT_EQ(Helper::motivoInvalidacao(r), u"bateu duas vezes"_s);
    EXPECT_EQ(Helper::usuarioInvalidacaoLogin(r), u"rh.maria"_s);
    EXPECT_FALSE(Helper::usuarioConfirmacaoLogin(r));
    // The id is matched without regard to case or outer blanks, and the label comes from the
    // category, not from the record's text.
    EXPECT_EQ(Helper::categoriaInvalidacaoRotulo(r), u"Erro de importação"_s);
    EXPECT_EQ(Helper::motivoManual(r), u"42"_s);
    EXPECT_EQ(Helper::usuarioInclusaoLogin(r), u"joao"_s);

    EXPECT_EQ(Helper::categoriaInvalidacaoRotulo({{"categoriaInvalidacao", "duplicata"}}), u"Duplicata"_s);
    // An id outside the known categories gives no label; the raw text is not passed on.
    EXPECT_FALSE(Helper::categoriaInvalidacaoRotulo({{"categoria_invalidacao", "CANCELADA"}}));
    EXPECT_FALSE(Helper::categoriaInvalidacaoRotulo({}));

    // Joining id and label pins both, along with the order of the category list, in a single
    // comparison.
    QStringList ids;
    for (const PontoCategoriaInvalidacao c : pontoCategoriasInvalidacao()) {
        ids << pontoCategoriaInvalidacaoId(c) + u'=' + pontoCategoriaInvalidacaoRotulo(c);
        // Each id must find its way back to its category even in lower case and with a leading
        // blank.
        EXPECT_EQ(pontoCategoriaInvalidacaoFromId(u" "_s + pontoCategoriaInvalidacaoId(c).toLower()), c);
    }
    EXPECT_EQ(ids, (QStringList{u"DUPLICATA=Duplicata"_s, u"BATIDA_INCORRETA=Batida incorreta"_s, u"TESTE=Teste"_s,
                                u"ERRO_IMPORTACAO=Erro de importação"_s, u"OUTRO=Outro"_s}));
    EXPECT_FALSE(pontoCategoriaInvalidacaoFromId(std::nullopt));
    EXPECT_FALSE(pontoCategoriaInvalidacaoFromId(u"  "_s));
}

TEST(PontoRegistroStatus, ClockCodesOfIdentificationModes) {
    // Codes match with or without a leading zero, as a letter or as a word, in any case and with
    // outer blanks. The exception is facial: "03" is accepted but "3" is not. Unknown codes give
    // no mode rather than a default.
    const std::pair<const char *, const char *> casos[] = {
        {"01", "biometria"}, {"b", "biometria"}, {"1", "biometria"}, {" bio ", "biometria"}, {"0", "senha"},
        {"teclado", "senha"}, {"2", "cartao"},   {"rfid", "cartao"}, {"03", "facial"},     {"Face", "facial"},
        {"4", "matricula"},   {"MAT", "matricula"}, {"manual", "manual"},
        // The bare 3 is the time-record file's record type.
        {"3", "<none>"},      {"", "<none>"},     {"  ", "<none>"},  {"9", "<none>"},      {"marcacao", "<none>"},
    };
    for (const auto &[codigo, esperado] : casos) {
        EXPECT_EQ(modo(pontoModoIdentificacaoFromRep(QString::fromLatin1(codigo))), QString::fromLatin1(esperado))
            << codigo;
    }
    // Fixes the order of the mode list and its labels, which are written without accents.
    QStringList rotulos;
    for (const PontoModoIdentificacao m : pontoModosIdentificacao()) {
        rotulos << pontoModoIdentificacaoRotulo(m);
    }
    EXPECT_EQ(rotulos, (QStringList{u"Facial"_s, u"Senha"_s, u"Matricula"_s, u"Biometria"_s, u"Cartao"_s,
                                    u"Manual"_s}));
}

TEST(PontoRegistroStatus, IdentificationModeOfARecord) {
    struct Caso {
        const char *descricao;
        QJsonObject registro;
        const char *esperado;
    };
    // The sources are tried in order: a sign of manual entry first, then the mode, then the record
    // type. A mode that cannot be read does not end the search: "3" gives nothing, so the record
    // type "01" decides and the result is biometria. A record type of "3" or "marcacao" names no
    // mode, leaving none.
    const Caso casos[] = {
        {"origem manual beats the clock's mode", {{"origem", " manual "}, {"modo_identificacao", "01"}}, "manual"},
        {"entered by hand as a text flag", {{"inserido_manualmente", "TRUE"}, {"modo_identificacao", "F"}}, "manual"},
        {"entered by hand under the alias", {{"inseridoManualmente", true}}, "manual"},
        {"manual as the mode", {{"modoIdentificacao", "MANUAL"}}, "manual"},
        {"clock code", {{"modo_identificacao", "b"}}, "biometria"},
        {"3 as mode falls back to the record type", {{"modo_identificacao", "3"}, {"tipo_registro", "01"}}, "biometria"},
        {"time-record file punch", {{"tipo_registro", "3"}}, "<none>"},
        {"TCP punch without mode", {{"tipo_registro", "marcacao"}}, "<none>"},
        {"record type under its alias", {{"tipoRegistro", "face"}}, "facial"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(modo(pontoModoIdentificacaoFromRegistro(c.registro)), QString::fromLatin1(c.esperado))
            << c.descricao;
    }
    EXPECT_TRUE(Helper::inseridoManualmente({{"origem", "Manual"}}));
    // As with the confirmation flag, the text "1" does not count as true, so an origin of "REP"
    // stands.
    EXPECT_FALSE(Helper::inseridoManualmente({{"origem", "REP"}, {"inserido_manualmente", "1"}}));
}

TEST(PontoRegistroMetadados, DuplicatesWithinTwoMinutesOrTheSameMinute) {
    const qv::test::PinnedTimeZone zone;
    struct Caso {
        const char *primeira;
        const char *segunda;
        bool duplicata;
    };
    // The limit is inclusive: 120 s apart is a duplicate, 121 s is not. In the first row the
    // minutes differ but only 100 s lie between the punches. The last pair is 40 s apart and still
    // no duplicate, because the date changes.
    const Caso casos[] = {
        {"2024-03-05 08:00:10", "2024-03-05 08:01:50", true},
        {"2024-03-05 08:00:00", "2024-03-05 08:02:01", false},  // 121 s
        {"2024-03-05 08:00:00", "2024-03-05 08:02:00", true},   // exactly 120 s
        {"2024-03-05 08:00:00", "2024-03-05T08:00:59", true},   // ISO with "T"
        {"2024-03-05 12:00:00", "2024-03-05 13:00:00", false},
        // Other day: another group, even seconds apart.
        {"2024-03-05 23:59:30", "2024-03-06 00:00:10", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.primeira) + " / " + c.segunda);
        // Listed latest first: the map sorts by time.
        const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId({batida(2, c.segunda), batida(1, c.primeira)});
        // Punches that are not duplicates have an entry too. The size is checked first because
        // value() on a missing id returns a default entry instead of failing.
        ASSERT_EQ(mapa.size(), 2);
        // The earlier punch of a pair is the original; only the later one is flagged.
        EXPECT_FALSE(mapa.value(1).duplicata);
        EXPECT_EQ(mapa.value(2).duplicata, c.duplicata);
        if (c.duplicata) {
            // In "2024-03-05 08:00:10" the five characters from position 11 are "08:00": the base
            // is shown without seconds.
            EXPECT_EQ(mapa.value(2).duplicataBaseFmt(), QString::fromLatin1(c.primeira).mid(11, 5));
        } else {
            EXPECT_FALSE(mapa.value(2).duplicataBase);
            EXPECT_FALSE(mapa.value(2).duplicataBaseFmt());
        }
    }
}

TEST(PontoRegistroMetadados, GroupsByEmployeeAndDayAndChainsBursts) {
    const qv::test::PinnedTimeZone zone;
    // Employee 111 has punches at 08:00, 08:01, 08:02 and 08:30, one of them written as "0111".
    // The first three form a burst, and the fourth is too late to join it.
    const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId({
        batida(1, "2024-03-05 08:00:00", "111", {{"modo_identificacao", "01"}}),
        batida(2, "2024-03-05 08:00:05", "222"),  // another employee, seconds apart
        batida(3, "2024-03-05 08:01:00", "111", {{"modo_identificacao", "F"}}),
        batida(4, "2024-03-05 08:02:00", "0111"),  // the same employee, written with a zero
        batida(5, "2024-03-05 08:30:00", "111"),
        batida(u"x"_s, "2024-03-05 08:30:10", "111"),  // no id: takes no part
        batida(6, "ontem", "111", {{"modo_identificacao", "0"}}),  // unreadable time keeps its mode
        // Same instant with an empty reference: a group of its own per date.
        QJsonObject{{"id", 7}, {"data_hora", "2024-03-05 08:00:00"}},
        QJsonObject{{"id", 8}, {"data_hora", "2024-03-05 08:00:00"}},
    });
    // Nine records give eight entries: the one with the id "x" is dropped, while the one with the
    // unreadable time stays.
    EXPECT_EQ(mapa.size(), 8);
    EXPECT_FALSE(mapa.value(1).duplicata);
    EXPECT_EQ(modo(mapa.value(1).modoIdentificacao), u"biometria"_s);
    // Only 5 s after punch 1, but nearness counts only within one employee.
    EXPECT_FALSE(mapa.value(2).duplicata);
    // Each punch of a burst repeats the one just before it.
    EXPECT_TRUE(mapa.value(3).duplicata);
    EXPECT_EQ(mapa.value(3).duplicataBaseFmt(), u"08:00"_s);
    EXPECT_EQ(modo(mapa.value(3).modoIdentificacao), u"facial"_s);
    EXPECT_TRUE(mapa.value(4).duplicata);
    // Punch 4 lies within 120 s of punch 1 as well, so the base of 08:01 is what shows that it
    // follows punch 3.
    EXPECT_EQ(mapa.value(4).duplicataBase, QDateTime(QDate(2024, 3, 5), QTime(8, 1)));
    EXPECT_FALSE(mapa.value(5).duplicata);
    // Without a readable time there is nothing to compare, so it cannot be a duplicate.
    EXPECT_FALSE(mapa.value(6).duplicata);
    EXPECT_EQ(modo(mapa.value(6).modoIdentificacao), u"senha"_s);
    // Same instant as punch 1, yet not a duplicate of it: a record without an employee does not
    // join employee 111. Of the two such records, the later in the list is flagged.
    EXPECT_FALSE(mapa.value(7).duplicata);
    EXPECT_TRUE(mapa.value(8).duplicata);
}

TEST(PontoRegistroMetadados, AnIdAsTextAndAsNumberIsOnePunch) {
    const qv::test::PinnedTimeZone zone;
    // The first two records are the same punch, once with a text id and once with a number.
    // Treated as two, they would be 0 s apart and the second would be flagged.
    const QList<QJsonObject> registros{batida(u"12"_s, "2024-03-05 08:00:00"), batida(12, "2024-03-05 08:00:00"),
                                       batida(13, "2024-03-05 12:00:00")};
    const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
    EXPECT_EQ(mapa.size(), 2);
    // Not a duplicate of itself.
    EXPECT_FALSE(mapa.value(12).duplicata);
    // The copy must not come back as a suggestion either, although the list still holds both
    // records.
    EXPECT_TRUE(PontoDuplicataDetector::listar({}, mapa, registros).isEmpty());
    // Invalidating it leaves one punch: the copy under the text id is the same punch.
    EXPECT_EQ(Helper::avisoConsistenciaDia(12, registros), u"O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."_s);
}

TEST(PontoDuplicataDetector, SuggestsActiveUnignoredDuplicatesInListOrder) {
    const qv::test::PinnedTimeZone zone;
    // Deliberately out of time order, to tell list order from time order in the suggestions. By
    // time, 2 repeats 1, 4 repeats 3, 5 repeats 4 and 6 repeats 5.
    const QList<QJsonObject> registros{
        batida(4, "2024-03-05 12:00:30"),
        batida(1, "2024-03-05 08:00:00"),
        batida(2, "2024-03-05 08:00:40"),
        batida(3, "2024-03-05 12:00:00"),
        batida(5, "2024-03-05 12:01:00", "12345678909", {{"status", "INVALIDADO"}}),
        batida(6, "2024-03-05 12:01:30"),
    };
    const auto mapa = PontoRegistroMetadadosService::mapaPorRegistroId(registros);
    // Of the four duplicates, 6 is dropped by the set of ignored ids and 5 because it is already
    // invalidated. That leaves 4 and 2, with 4 first as in the list.
    const auto sugestoes = PontoDuplicataDetector::listar({6}, mapa, registros);
    ASSERT_EQ(sugestoes.size(), 2);
    // A suggestion carries the id, the full record and the time of the punch it repeats.
    EXPECT_EQ(sugestoes[0], PontoDuplicataSugestao(4, registros[0], u"12:00"_s));
    EXPECT_EQ(sugestoes[1].id, 2);
    EXPECT_EQ(sugestoes[1].horaBase, u"08:00"_s);
    // The invalidated punch 5 still chains the burst: 6 repeats 5.
    EXPECT_EQ(mapa.value(6).duplicataBaseFmt(), u"12:01"_s);

    // A duplicate without a known base reads "-"; no metadata, no suggestion.
    QHash<qint64, PontoRegistroMetadados> manual{{1, {std::nullopt, true, std::nullopt}}};
    const auto semBase = PontoDuplicataDetector::listar({}, manual, registros);
    // The hand-made map knows only punch 1, so the other five records are passed over.
    ASSERT_EQ(semBase.size(), 1);
    EXPECT_EQ(semBase[0].horaBase, u"-"_s);
}

TEST(PontoRegistroStatusHelper, WarnsBeforeInvalidatingLeavesAnOddOrEmptyDay) {
    const qv::test::PinnedTimeZone zone;
    // Punches 1 to 4 are the valid ones on 5 March, one of them written with a "T" between date
    // and time. The last record is invalidated and has no id.
    const QList<QJsonObject> dia{
        batida(1, "2024-03-05 08:00:00"), batida(2, "2024-03-05T12:00:00"), batida(3, "2024-03-05 13:00:00"),
        batida(4, "2024-03-05 18:00:00"),
        batida(5, "2024-03-06 08:00:00"),                                        // another day
        batida(6, "2024-03-05 18:01:00", "12345678909", {{"status", "INVALIDADO"}}),  // not counted
        QJsonObject{{"data_hora", "2024-03-05 09:00:00"}, {"status", "INVALIDADO"}},
    };
    // Punch 1 is left out of the count, since the warning describes the day after it is
    // invalidated: 4 - 1 = 3, an odd number.
    EXPECT_EQ(Helper::avisoConsistenciaDia(1, dia), u"O dia ficará com 3 batida(s) válida(s) (quantidade ímpar)."_s);
    // Punch 5 is the only one on its day. Zero is even, so the empty day needs its own message.
    EXPECT_EQ(Helper::avisoConsistenciaDia(5, dia), u"O dia ficará sem batidas válidas."_s);
    // One of three leaves two: nothing to say.
    EXPECT_FALSE(Helper::avisoConsistenciaDia(2, dia.mid(1)));
    // An id that is not in the list has no day to check, so no warning is given.
    EXPECT_FALSE(Helper::avisoConsistenciaDia(99, dia));
    // A record without a readable time gives no warning.
    EXPECT_FALSE(Helper::avisoConsistenciaDia(7, {batida(7, "  "), batida(8, "2024-03-05 08:00:00")}));
    // A record without an id still counts as another punch of the day.
    const QList<QJsonObject> semId{batida(1, "2024-03-05 08:00:00"), QJsonObject{{"data_hora", "2024-03-05 12:00"}}};
    // Punch 1 goes and the record without an id remains, giving 1. Its time has no seconds and is
    // still read.
    EXPECT_EQ(Helper::avisoConsistenciaDia(1, semId), u"O dia ficará com 1 batida(s) válida(s) (quantidade ímpar)."_s);
}
