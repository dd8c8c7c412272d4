/*
 * Checks how a note's date, id and text are read from its JSON, and which typed text may become a
 * note.
 */
#include "presentation/features/coletas/state/coletas_notas_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

TEST(NotasRules, DateUnderANote) {
    // Longer dates are cut to 19 characters and their "T" becomes a space, which drops the
    // fraction of a second.
    const struct {
        QJsonValue criada;
        QString esperado;
    } casos[] = {
        {u"2024-05-02T14:03:09.123456"_s, u"2024-05-02 14:03:09"_s},
        {u"2024-05-02T14:03:09.1"_s, u"2024-05-02 14:03:09"_s},
        // Nineteen characters or fewer stay as they are, "T" included.
        {u"2024-05-02T14:03:09"_s, u"2024-05-02T14:03:09"_s},
        {u"ontem"_s, u"ontem"_s},
        {QJsonValue(), QString()},
        {QJsonValue(QJsonValue::Undefined), QString()},
    };
    for (const auto &caso : casos) {
        QJsonObject nota{{"texto", "x"}};
        // Undefined leaves the key out and null writes it as null, so both kinds of missing date
        // are tried.
        if (!caso.criada.isUndefined()) {
            nota.insert(u"created_at"_s, caso.criada);
        }
        EXPECT_EQ(notaDataTexto(nota), caso.esperado) << caso.criada.toString().toStdString();
    }
}

TEST(NotasRules, IdAndTextAsText) {
    EXPECT_EQ(notaId(QJsonObject{{"id", "1714650000123456"}}), u"1714650000123456"_s);
    // A JSON number is a double. This one is below 2^53 and so exact, and it must be written in
    // full, without an exponent.
    EXPECT_EQ(notaId(QJsonObject{{"id", 1714650000123456.0}}), u"1714650000123456"_s);
    EXPECT_EQ(notaId(QJsonObject{}), QString());
    EXPECT_EQ(notaTexto(QJsonObject{{"texto", "Ligar para o cliente"}}), u"Ligar para o cliente"_s);
    // Blanks alone make no note; other text is trimmed, as the next check shows.
    EXPECT_FALSE(notaParaAdicionar(u"   "_s).has_value());
    EXPECT_EQ(notaParaAdicionar(u"  óleo  "_s), u"óleo"_s);
}

}  // namespace
